#pragma once
// The battle's events as JSON lines, for designers' tools and replays (--trace FILE; the format
// is in docs/trace.md). Off unless a sink is set: every hook tests one pointer and returns.
// Monsters are numbered in order of appearance (spawns and split children), walls by first damage.
//
//   if (BattleTrace* t = BattleTrace::active) t->Begin("hit").Int("monster", t->Id(this)).End();
//
// Each line starts with the frame, the scaled game time and the event's name. Main loop only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class BattleTrace {
 public:
  // The trace being written, or null.
  static inline BattleTrace* active = nullptr;

  // Gets every finished line (without its newline). Installs itself as `active` until destroyed.
  explicit BattleTrace(std::function<void(std::string_view)> sink);
  ~BattleTrace();
  BattleTrace(const BattleTrace&) = delete;
  BattleTrace& operator=(const BattleTrace&) = delete;

  BattleTrace& Begin(std::string_view event);
  BattleTrace& Int(std::string_view key, long long value);
  BattleTrace& Num(std::string_view key, double value);  // 4 decimals: stable text across runs
  BattleTrace& Str(std::string_view key, std::string_view value);
  BattleTrace& Bool(std::string_view key, bool value);
  // A list of whole numbers: OpenList, Item..., CloseList.
  BattleTrace& OpenList(std::string_view key);
  BattleTrace& Item(long long value);
  BattleTrace& CloseList();
  void End();

  // The number of a monster or wall; a new number for a thing seen first (or `fresh`: a new body
  // at an address a dead one had).
  int Id(const void* thing, bool fresh = false);
  // A new level's walls and monsters live at addresses the last level's had: forget them all
  // (numbers keep counting up), so ids never depend on what the allocator hands out.
  void NewLevel() { ids_.clear(); }

  // What is dealing damage right now ("blast"), named in hits; empty: a bullet's shooter.
  struct Source {
    explicit Source(const char* what) : previous(current) { current = what; }
    ~Source() { current = previous; }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    const char* previous;
    static inline const char* current = nullptr;
  };

 private:
  void Key(std::string_view key);
  std::function<void(std::string_view)> sink_;
  std::string line_;
  bool firstInList_ = false;
  std::unordered_map<const void*, int> ids_;
  int nextId_ = 1;
};
