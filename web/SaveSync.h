#pragma once
// Keeps the IndexedDB copy of the save directory current. SQLite's files live in the page's
// memory; after each transaction that wrote to a database the directory is written back
// (web/pre.js, FS.syncfs), so a reload or a closed tab loses no committed value. A flush asked
// for while one is running is run again when it ends, so the last write always gets out.
namespace web {

class SaveSync {
 public:
  // Makes a SQLite file layer that notices committed writes the default; call it before the
  // first database is opened.
  static void Install();
  // Writes the directory back now (after a change SQLite does not make: a file moved aside).
  static void Flush();
  // Flushes asked for so far.
  static int Flushes();
};

}  // namespace web
