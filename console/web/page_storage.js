// The page's storage (joined to the program's script as a pre-js): one
// IndexedDB record per file, so that a tab writes only the file it saved
// and never a copy of the others' (console/web/web_storage.cpp). The
// database is the one earlier versions of the page kept whole copies in,
// record for record the same, so what players saved then is still there.
Module.twfStorage = (function () {
  const VERSION = 21;
  const STORE = 'FILE_DATA';
  let db = null;
  const held = new Map();  // path: lets go of its lock

  function asked(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  function finished(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error('aborted'));
    });
  }

  function place(path, entry) {
    if (!entry) return;
    if (FS.isDir(entry.mode)) {
      FS.mkdirTree(path);
      return;
    }
    if (!entry.contents) return;
    FS.mkdirTree(PATH.dirname(path));
    FS.writeFile(path, entry.contents);
    if (entry.timestamp) FS.utime(path, entry.timestamp, entry.timestamp);
  }

  // What the storage keeps under directory, as [path, entry] pairs.
  async function under(directory) {
    const store = db.transaction(STORE, 'readonly').objectStore(STORE);
    const [paths, entries] = await Promise.all([asked(store.getAllKeys()), asked(store.getAll())]);
    const found = [];
    paths.forEach((path, i) => {
      if (typeof path === 'string' && path.startsWith(directory + '/')) found.push([path, entries[i]]);
    });
    return found;
  }

  return {
    // Loads what the storage keeps under directory; 1 when the storage is
    // there, 0 when the browser refuses it (the directory is made anyway).
    async open(directory) {
      FS.mkdirTree(directory);
      try {
        const factory = typeof indexedDB === 'undefined' ? null : indexedDB;
        if (!factory) return 0;
        const opening = factory.open(directory, VERSION);
        opening.onupgradeneeded = () => {
          const store = opening.result.objectStoreNames.contains(STORE)
                            ? opening.transaction.objectStore(STORE)
                            : opening.result.createObjectStore(STORE);
          if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
        };
        db = await asked(opening);
        (await under(directory)).forEach((found) => place(found[0], found[1]));
        return 1;
      } catch (e) {
        db = null;
        return 0;
      }
    },
    // Stores the one file at path, done when the storage has it: 1, or 0
    // when it refused (full, gone).
    async keep(path) {
      if (!db) return 0;
      try {
        const stat = FS.stat(path);
        const entry = {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
        const transaction = db.transaction(STORE, 'readwrite', {durability: 'strict'});
        transaction.objectStore(STORE).put(entry, path);
        await finished(transaction);
        return 1;
      } catch (e) {
        return 0;
      }
    },
    // Brings in the copy another tab kept last, if any.
    async refresh(path) {
      if (!db) return;
      try {
        const entry = await asked(db.transaction(STORE, 'readonly').objectStore(STORE).get(path));
        if (entry && !FS.isDir(entry.mode)) place(path, entry);
      } catch (e) {
        // What is here is read.
      }
    },
    // The files the storage keeps under directory now, whichever tab kept
    // them, as {path, timestamp, contents}; none when there is no storage.
    // This tab's memory is left as it is (a file may be open in it).
    async files(directory) {
      if (!db) return [];
      try {
        return (await under(directory))
            .filter((found) => found[1] && !FS.isDir(found[1].mode) && found[1].contents)
            .map((found) => ({path: found[0], timestamp: +found[1].timestamp, contents: found[1].contents}));
      } catch (e) {
        return [];
      }
    },
    // Holds, for as long as this tab lives, the lock that says the run
    // whose journal is at path still runs.
    holdRun(path) {
      if (!navigator.locks) return;
      navigator.locks.request('tarnwickfell run ' + path, () => new Promise(() => {})).catch(() => {});
    },
    // 1 when a tab holds the lock of the run whose journal is at path.
    async runHeld(path) {
      if (!navigator.locks) return 0;
      try {
        return await navigator.locks.request('tarnwickfell run ' + path, {ifAvailable: true},
                                             (lock) => (lock ? 0 : 1));
      } catch (e) {
        return 0;
      }
    },
    // Takes the file at path out of the storage.
    async forget(path) {
      if (!db) return;
      try {
        const transaction = db.transaction(STORE, 'readwrite', {durability: 'strict'});
        transaction.objectStore(STORE).delete(path);
        await finished(transaction);
      } catch (e) {
        // It stays; the next start finds no such file in memory anyway.
      }
    },
    // Waits for the lock on path across the page's tabs; held until
    // unlock. A browser without Web Locks has one tab's guard only.
    lock(path) {
      if (!navigator.locks || held.has(path)) return Promise.resolve();
      return new Promise((granted) => {
        navigator.locks.request('tarnwickfell ' + path, () => new Promise((release) => {
          held.set(path, release);
          granted();
        })).catch(() => granted());
      });
    },
    unlock(path) {
      const release = held.get(path);
      held.delete(path);
      if (release) release();
    },
  };
})();
