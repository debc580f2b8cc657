#include "web/SaveSync.h"

#include <emscripten.h>
#include <sqlite3.h>

#include <cstddef>
#include <new>

namespace web {

namespace {

EM_JS(void, FlushSaveDirectory, (), { Module.breachlineFlushSave(); });

int g_flushes = 0;
sqlite3_vfs* g_base = nullptr;  // the layer underneath, which does the file work
sqlite3_vfs g_vfs;

// Our part of an open file; the base layer's part follows it in the same block.
struct File {
  sqlite3_file file;
  bool database = false;  // the main database, whose lock ends each transaction
  bool wrote = false;     // written since its lock was last given up
};
constexpr std::size_t kBaseOffset = (sizeof(File) + 15) & ~std::size_t{15};

File* Ours(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* Base(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kBaseOffset); }
const sqlite3_io_methods& BaseIo(sqlite3_file* f) { return *Base(f)->pMethods; }

void Written(sqlite3_file* f) {
  File* ours = Ours(f);
  if (!ours->wrote) return;
  ours->wrote = false;
  SaveSync::Flush();
}

int Close(sqlite3_file* f) {
  const int rc = BaseIo(f).xClose(Base(f));
  Written(f);
  return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return BaseIo(f).xRead(Base(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  const int rc = BaseIo(f).xWrite(Base(f), buffer, amount, offset);
  if (rc == SQLITE_OK && Ours(f)->database) Ours(f)->wrote = true;
  return rc;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  const int rc = BaseIo(f).xTruncate(Base(f), size);
  if (rc == SQLITE_OK && Ours(f)->database) Ours(f)->wrote = true;
  return rc;
}
int Sync(sqlite3_file* f, int flags) { return BaseIo(f).xSync(Base(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return BaseIo(f).xFileSize(Base(f), size); }
int Lock(sqlite3_file* f, int level) { return BaseIo(f).xLock(Base(f), level); }
// Giving up the write lock ends a transaction: committed (or rolled back, which rewrote the
// pages it had changed), either way what is on the file now is what must be kept.
int Unlock(sqlite3_file* f, int level) {
  const int rc = BaseIo(f).xUnlock(Base(f), level);
  if (level <= SQLITE_LOCK_SHARED) Written(f);
  return rc;
}
int CheckReservedLock(sqlite3_file* f, int* out) { return BaseIo(f).xCheckReservedLock(Base(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return BaseIo(f).xFileControl(Base(f), op, arg); }
int SectorSize(sqlite3_file* f) { return BaseIo(f).xSectorSize(Base(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return BaseIo(f).xDeviceCharacteristics(Base(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return BaseIo(f).xShmMap(Base(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return BaseIo(f).xShmLock(Base(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { BaseIo(f).xShmBarrier(Base(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return BaseIo(f).xShmUnmap(Base(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return BaseIo(f).xFetch(Base(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return BaseIo(f).xUnfetch(Base(f), offset, page); }

// Version 3, as the base layer's own files are: every method is there to forward to.
const sqlite3_io_methods kIo = {
    .iVersion = 3,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = Fetch,
    .xUnfetch = Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* ours = new (f) File{};
  const int rc = g_base->xOpen(g_base, name, Base(f), flags, outFlags);
  // SQLite calls xClose only on files whose pMethods is set.
  if (rc != SQLITE_OK || !Base(f)->pMethods || Base(f)->pMethods->iVersion < 3) {
    if (rc == SQLITE_OK && Base(f)->pMethods) Base(f)->pMethods->xClose(Base(f));
    ours->file.pMethods = nullptr;
    return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
  }
  ours->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  ours->file.pMethods = &kIo;
  return rc;
}

// The rest of the layer is the base's, called with the base's own handle.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_base->xFullPathname(g_base, name, size, out);
}
int Randomness(sqlite3_vfs*, int size, char* out) { return g_base->xRandomness(g_base, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return g_base->xSleep(g_base, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int LastError(sqlite3_vfs*, int size, char* out) { return g_base->xGetLastError(g_base, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

}  // namespace

void SaveSync::Install() {
  if (g_base) return;
  g_base = sqlite3_vfs_find(nullptr);
  g_vfs = sqlite3_vfs{};
  g_vfs.iVersion = 2;
  g_vfs.szOsFile = static_cast<int>(kBaseOffset) + g_base->szOsFile;
  g_vfs.mxPathname = g_base->mxPathname;
  g_vfs.zName = "breachline-save-sync";
  g_vfs.xOpen = Open;
  g_vfs.xDelete = Delete;
  g_vfs.xAccess = Access;
  g_vfs.xFullPathname = FullPathname;
  g_vfs.xRandomness = Randomness;
  g_vfs.xSleep = Sleep;
  g_vfs.xCurrentTime = CurrentTime;
  g_vfs.xGetLastError = LastError;
  g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  sqlite3_vfs_register(&g_vfs, 1);
}

void SaveSync::Flush() {
  ++g_flushes;
  FlushSaveDirectory();
}

int SaveSync::Flushes() { return g_flushes; }

}  // namespace web
