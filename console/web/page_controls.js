// The page's controls for a touch screen (joined to the program's script as
// a pre-js): every button with data-key gives that key (data-shift: with
// Shift), a held direction repeats as a held key does, and text typed on
// the system's on-screen keyboard (input events, not key codes) reaches the
// programs as typed keys. "Controls" shows them on any screen.
Module.twfControls = (function () {
  const REPEAT_DELAY = 400;  // ms, as a keyboard's
  const REPEAT_EVERY = 50;
  const REPEATING = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']);
  // Keys an on-screen keyboard does give as keys.
  const NAMED = new Set(['Enter', 'Backspace', 'Escape', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                         'ArrowRight', 'Insert', 'Delete', 'Home', 'End']);

  function holdable(button, page) {
    const key = button.dataset.key;
    const modifiers = button.dataset.shift ? 1 : 0;
    let pointer = null;
    let timer = null;
    const letGo = () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      pointer = null;
      button.classList.remove('held');
    };
    button.addEventListener('pointerdown', (event) => {
      // No focus, no text selection, no zoom: only the key.
      event.preventDefault();
      if (pointer !== null) return;
      pointer = event.pointerId;
      if (button.setPointerCapture) {
        try { button.setPointerCapture(event.pointerId); } catch (e) { /* a pointer gone already */ }
      }
      button.classList.add('held');
      page.press(key, modifiers);
      if (REPEATING.has(key)) {
        const again = () => {
          page.press(key, modifiers);
          timer = setTimeout(again, REPEAT_EVERY);
        };
        timer = setTimeout(again, REPEAT_DELAY);
      }
    });
    for (const name of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(name, (event) => { if (event.pointerId === pointer) letGo(); });
    }
    button.addEventListener('contextmenu', (event) => event.preventDefault());
    // A button worked from the keyboard (a screen reader's) clicks without a pointer.
    button.addEventListener('click', (event) => {
      if (event.detail === 0) page.press(key, modifiers);
    });
  }

  function typing(page) {
    const field = document.getElementById('typing');
    const opener = document.getElementById('keyboard');
    if (!field || !opener) return;
    opener.addEventListener('pointerdown', (event) => event.preventDefault());
    opener.addEventListener('click', () => {
      if (document.activeElement === field) {
        field.blur();
      } else {
        field.focus();
      }
    });
    field.addEventListener('keydown', (event) => {
      if (!NAMED.has(event.key)) return;
      event.preventDefault();
      page.press(event.key, event.shiftKey ? 1 : 0);
    });
    field.addEventListener('input', (event) => {
      if (event.inputType === 'deleteContentBackward') {
        page.press('Backspace', 0);
      } else if (event.inputType === 'insertLineBreak') {
        page.press('Enter', 0);
      } else {
        for (const ch of field.value) page.press(ch, 0);
      }
      field.value = '';
    });
  }

  // A page that hears no key when clicked says what it needs.
  function sayWhatIsNeeded(page) {
    let keySeen = false;
    window.addEventListener('keydown', () => { keySeen = true; }, true);
    const screen = document.getElementById('screen');
    if (!screen) return;
    screen.addEventListener('pointerdown', (event) => {
      if (keySeen || event.pointerType === 'touch' || document.body.classList.contains('touch')) return;
      page.showReport('Tarnwickfell is played with the keys: press 1 - 5 at the menu. ' +
                      'Without a keyboard, "Controls" shows keys to click or touch.');
    });
  }

  return {
    setUp(page) {
      const body = document.body;
      const touchScreen = navigator.maxTouchPoints > 0 ||
                          (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
      if (touchScreen) body.classList.add('touch');
      window.addEventListener('touchstart', () => {
        if (body.classList.contains('touch')) return;
        body.classList.add('touch');
        page.refit();
      }, {passive: true, capture: true});
      for (const button of document.querySelectorAll('button[data-key]')) holdable(button, page);
      const toggle = document.getElementById('touch');
      if (toggle) {
        toggle.addEventListener('click', () => {
          body.classList.toggle('touch');
          toggle.blur();
          page.refit();
        });
      }
      typing(page);
      sayWhatIsNeeded(page);
      page.refit();
    },
  };
})();
