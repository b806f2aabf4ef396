/*
 * Hands file paths to the page's storage object and installs those calls as hooks behind the
 * console's files. openStorage must run first: it records the directory and whether the page
 * opened it, which keeping, refreshing and forgetting then consult. Paths are made absolute before
 * they cross, so "a/../b" and "b" name the same entry or lock. Awaited calls suspend the C++ stack
 * until the page answers; unlocking and holding a run do not wait.
 */
#include "console/web/web_storage.h"

#include <emscripten.h>
#include <unistd.h>

#include <filesystem>

#include "console/files/file_places.h"

// The page's side is console/web/page_storage.js.
EM_ASYNC_JS(int, twfStorageOpen, (const char *directory),
            { return await Module.twfStorage.open(UTF8ToString(directory)); });
EM_ASYNC_JS(int, twfStorageKeep, (const char *path),
            { return await Module.twfStorage.keep(UTF8ToString(path)); });
EM_ASYNC_JS(void, twfStorageRefresh, (const char *path),
            { await Module.twfStorage.refresh(UTF8ToString(path)); });
EM_ASYNC_JS(void, twfStorageLock, (const char *path), { await Module.twfStorage.lock(UTF8ToString(path)); });
EM_JS(void, twfStorageUnlock, (const char *path), { Module.twfStorage.unlock(UTF8ToString(path)); });
EM_JS(void, twfStorageHoldRun, (const char *path), { Module.twfStorage.holdRun(UTF8ToString(path)); });
EM_ASYNC_JS(int, twfStorageRunHeld, (const char *path),
            { return await Module.twfStorage.runHeld(UTF8ToString(path)); });
EM_ASYNC_JS(void, twfStorageForget, (const char *path),
            { await Module.twfStorage.forget(UTF8ToString(path)); });

namespace console::web {
namespace {

struct Storage {
  std::string directory;  // normal, absolute
  bool open = false;
};

Storage &storage() {
  static Storage kept;
  return kept;
}

// Purely textual: symbolic links are not resolved. If getcwd fails, a relative path stays
// relative.
std::string absolute(const std::string &path) {
  std::filesystem::path given(path);
  if (given.is_relative()) {
    char here[4096];
    if (::getcwd(here, sizeof here) != nullptr) given = std::filesystem::path(here) / given;
  }
  return given.lexically_normal().string();
}

// The slash test keeps siblings out: with directory "/save", "/saves/x" matches the first five
// characters but has 's' next. The directory itself does not count, nor does anything before
// openStorage has set it.
bool inStorage(const std::string &path) {
  const std::string &directory = storage().directory;
  const std::string full = absolute(path);
  return !directory.empty() && full.size() > directory.size() + 1 &&
         full.compare(0, directory.size(), directory) == 0 && full[directory.size()] == '/';
}

}  // namespace

bool keepFile(const std::string &path) {
  if (!inStorage(path)) return true;
  return storage().open && twfStorageKeep(absolute(path).c_str()) != 0;
}

void refreshFile(const std::string &path) {
  if (inStorage(path) && storage().open) twfStorageRefresh(absolute(path).c_str());
}

// No inStorage test here, so any name can be locked; the hooks below add that test themselves.
void lockAcrossTabs(const std::string &path) { twfStorageLock(absolute(path).c_str()); }

void unlockAcrossTabs(const std::string &path) { twfStorageUnlock(absolute(path).c_str()); }

void holdRun(const std::string &path) { twfStorageHoldRun(absolute(path).c_str()); }

bool runHeldElsewhere(const std::string &path) { return twfStorageRunHeld(absolute(path).c_str()) != 0; }

void forgetFile(const std::string &path) {
  if (inStorage(path) && storage().open) twfStorageForget(absolute(path).c_str());
}

bool openStorage(const std::string &directory) {
  Storage &kept = storage();
  // Set even if opening then fails, so that keepFile still recognises paths in it and returns
  // false.
  kept.directory = absolute(directory);
  kept.open = twfStorageOpen(kept.directory.c_str()) != 0;
  KeptStorage hooks;
  hooks.keep = keepFile;
  // Without storage only keep is hooked, to report failed writes.
  if (kept.open) {
    hooks.refresh = refreshFile;
    hooks.lock = [](const std::string &path) {
      if (inStorage(path)) twfStorageLock(absolute(path).c_str());
    };
    hooks.unlock = [](const std::string &path) {
      if (inStorage(path)) twfStorageUnlock(absolute(path).c_str());
    };
  }
  setKeptStorage(hooks);
  return kept.open;
}

}  // namespace console::web
