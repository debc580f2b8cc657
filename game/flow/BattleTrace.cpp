#include "game/flow/BattleTrace.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Time.h"

BattleTrace::BattleTrace(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {
  line_.reserve(256);
  active = this;
}

BattleTrace::~BattleTrace() {
  if (active == this) active = nullptr;
}

void BattleTrace::Key(std::string_view key) {
  line_ += ",\"";
  line_ += key;
  line_ += "\":";
}

BattleTrace& BattleTrace::Begin(std::string_view event) {
  line_.clear();
  line_ += "{\"frame\":";
  line_ += std::to_string(bl::Time::FrameCount());
  Num("time", bl::Time::Now());
  Str("event", event);
  return *this;
}

BattleTrace& BattleTrace::Int(std::string_view key, long long value) {
  Key(key);
  line_ += std::to_string(value);
  return *this;
}

BattleTrace& BattleTrace::Num(std::string_view key, double value) {
  Key(key);
  if (!std::isfinite(value)) value = 0;
  char text[48];
  std::snprintf(text, sizeof text, "%.4f", value);
  line_ += text;
  return *this;
}

BattleTrace& BattleTrace::Str(std::string_view key, std::string_view value) {
  Key(key);
  line_ += '"';
  for (char c : value) {
    if (c == '"' || c == '\\') line_ += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) line_ += c;
  }
  line_ += '"';
  return *this;
}

BattleTrace& BattleTrace::Bool(std::string_view key, bool value) {
  Key(key);
  line_ += value ? "true" : "false";
  return *this;
}

BattleTrace& BattleTrace::OpenList(std::string_view key) {
  Key(key);
  line_ += '[';
  firstInList_ = true;
  return *this;
}

BattleTrace& BattleTrace::Item(long long value) {
  if (!firstInList_) line_ += ',';
  firstInList_ = false;
  line_ += std::to_string(value);
  return *this;
}

BattleTrace& BattleTrace::CloseList() {
  line_ += ']';
  return *this;
}

void BattleTrace::End() {
  line_ += '}';
  if (sink_) sink_(line_);
}

int BattleTrace::Id(const void* thing, bool fresh) {
  auto [it, added] = ids_.try_emplace(thing, nextId_);
  if (added) ++nextId_;
  else if (fresh) it->second = nextId_++;
  return it->second;
}
