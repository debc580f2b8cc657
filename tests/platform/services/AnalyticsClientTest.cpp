/*
 * Exercises the analytics client from its two sides: dependency checks that call back on a worker
 * thread, and events written as one JSON object per line. Tests of the file close the client by
 * leaving a scope before they read the file back, while the others ask Events() for what is kept
 * in memory. Failures to write must move the client to memory without losing the event at hand.
 * Data shared with other threads is atomic, passed through a promise, or split into one slot per
 * thread and read after joining.
 */
#include "platform/services/AnalyticsClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Json.h"
#include "tests/platform/services/TempDir.h"

namespace bl {
namespace {

using testing::ReadFile;
using testing::TempDir;

// The newline that ends the last line adds no empty entry, so the size equals the number of events
// written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct CheckResult {
  int status;
  std::thread::id thread;
};

// Waits for the callback; generous, so that only a callback that never comes fails.
CheckResult AwaitCheck(AnalyticsClient& client) {
  // Shared ownership lets the callback hold the promise too. If the wait below gives up, a late
  // callback still sets a live promise and not one that went away with this function.
  auto promise = std::make_shared<std::promise<CheckResult>>();
  std::future<CheckResult> result = promise->get_future();
  client.CheckAndFixDependenciesAsync(
      [promise](int status) { promise->set_value({status, std::this_thread::get_id()}); });
  if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the callback never came";
    // ADD_FAILURE records the failure but does not return, so a result is still needed. No test
    // expects this status, so its comparison fails as well.
    return {-999, {}};
  }
  return result.get();
}

TEST(AnalyticsClient, DependencyCheckReportsOnTheWorkerThread) {
  AnalyticsClient client;
  CheckResult first = AwaitCheck(client);
  EXPECT_EQ(first.status, AnalyticsClient::kDependenciesAvailable);
  EXPECT_NE(first.thread, std::this_thread::get_id());

  client.SetNextCheckStatus(2);
  EXPECT_EQ(AwaitCheck(client).status, 2);
  EXPECT_EQ(AwaitCheck(client).status, 0) << "the injected status is for one check only";
}

TEST(AnalyticsClient, EveryRequestedCheckCallsBackExactlyOnceBeforeDestruction) {
  // Declared outside the block so that they outlive the client, whose destructor may still be
  // running callbacks that hold references to them. They are atomic because the callbacks run on
  // another thread.
  std::atomic<int> calls{0};
  std::atomic<int> statusSum{0};
  {
    AnalyticsClient client;
    for (int i = 0; i < 20; ++i) {
      if (i == 5) client.SetNextCheckStatus(7);
      client.CheckAndFixDependenciesAsync([&](int status) {
        calls.fetch_add(1);
        statusSum.fetch_add(status);
      });
    }
  }  // the destructor runs what is queued, then joins
  EXPECT_EQ(calls.load(), 20);
  // 19 checks report 0 and one reports 7. The sum would be 14 if the status were used twice and 0
  // if it were lost, and it does not matter which check took it.
  EXPECT_EQ(statusSum.load(), 7);
}

TEST(AnalyticsClient, ThrowingCallbackIsContained) {
  LogCapture log;
  AnalyticsClient client;
  client.CheckAndFixDependenciesAsync([](int) { throw std::runtime_error("boom"); });
  // This second check can answer only if the worker went on after the throw. It also gives the log
  // line time to be written before it is looked for.
  EXPECT_EQ(AwaitCheck(client).status, 0) << "the worker survives";
  EXPECT_TRUE(log.Contains("boom"));
}

TEST(AnalyticsClient, DefaultAppIsTheSameHandleOnEveryThread) {
  AnalyticsClient client;
  AnalyticsApp app = client.DefaultApp();
  EXPECT_TRUE(app.IsValid());
  // Sized up front, so each thread writes its own element and nothing reallocates; no lock is
  // needed, and the joins come before the reading.
  std::vector<AnalyticsApp> seen(8);
  std::vector<std::thread> threads;
  // The index is captured by value because the loop changes it while the threads run.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = client.DefaultApp(); });
  for (std::thread& t : threads) t.join();
  for (const AnalyticsApp& other : seen) EXPECT_EQ(other, app);
  AnalyticsClient another;
  EXPECT_NE(another.DefaultApp(), app);
}

TEST(AnalyticsClient, EventsAreAppendedAsJsonLines) {
  TempDir dir;
  {
    AnalyticsClient client(dir / "analytics.jsonl");
    EXPECT_TRUE(client.IsWritingToFile());
    client.LogEvent("Level_Start", "Level_Start", "Level 1");
    client.LogEvent("Coins", "amount", 0);
    client.LogEvent("App_Open");
  }
  {
    AnalyticsClient client(dir / "analytics.jsonl");  // appends, never truncates
    client.LogEvent("Level_End", "Level_End", "Level 1");
  }
  std::vector<std::string> lines = Lines(ReadFile(dir / "analytics.jsonl"));
  ASSERT_EQ(lines.size(), 4u);
  // rfind with position 0 tests only the start of the line. The time differs from run to run, so
  // the text before and after it is checked in two parts.
  EXPECT_EQ(lines[0].rfind("{\"time\":", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(",\"event\":\"Level_Start\",\"params\":{\"Level_Start\":\"Level 1\"}}"), std::string::npos)
      << lines[0];

  JsonValue first = JsonValue::Parse(lines[0]);
  // The bound is a moment in 2020. A time in seconds would be about a thousand times smaller and
  // fail.
  EXPECT_GT(first["time"].AsInt64(0), 1'600'000'000'000) << "milliseconds since the epoch";
  // The fallback of -1 keeps a missing amount from passing as the 0 that was logged.
  EXPECT_EQ(JsonValue::Parse(lines[1])["params"]["amount"].AsInt(-1), 0);
  EXPECT_EQ(JsonValue::Parse(lines[2])["params"].Print(), "{}");
  EXPECT_EQ(JsonValue::Parse(lines[3])["event"].AsString(), "Level_End");
}

TEST(AnalyticsClient, NamesAndValuesAreEscaped) {
  // Inputs that could break a line or its structure: quotes, a newline, text that tries to close
  // the string and add a second event field, an embedded NUL and an invalid byte. The NUL string
  // needs its length, 3 + 1 + 4 = 8, or it would end at the NUL. The star is valid UTF-8 and has
  // to come through unchanged.
  const std::string nasty[] = {
      "quote\" and \\backslash", "new\nline", "\"},\"event\":\"Forged", std::string("nul\0byte", 8), "bad \xFF utf8",
      "\xE2\x98\x85 star",
  };
  AnalyticsClient client;
  for (const std::string& s : nasty) client.LogEvent(s, s, s);
  std::vector<std::string> events = client.Events();
  ASSERT_EQ(events.size(), std::size(nasty));
  for (size_t i = 0; i < events.size(); ++i) {
    // A raw newline would split one event into two lines of the file.
    EXPECT_EQ(events[i].find('\n'), std::string::npos);
    JsonValue line = JsonValue::Parse(events[i]);
    ASSERT_TRUE(line.IsValid()) << events[i];
    // The three members are time, event and params.
    EXPECT_EQ(line.Count(), 3) << "nothing forged into the line";
    // The byte FF cannot occur in UTF-8, so it comes back as the replacement character U+FFFD,
    // encoded EF BF BD. The other strings must survive exactly.
    std::string expected = nasty[i] == "bad \xFF utf8" ? "bad \xEF\xBF\xBD utf8" : nasty[i];
    EXPECT_EQ(line["event"].AsString(), expected);
    EXPECT_EQ(line["params"][expected].AsString(), expected);
  }
}

TEST(AnalyticsClient, EventsFromManyThreadsStayWholeLines) {
  TempDir dir;
  constexpr int kThreads = 8;
  constexpr int kEach = 200;
  {
    AnalyticsClient client(dir / "analytics.jsonl");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&client, t] {
        for (int i = 0; i < kEach; ++i) client.LogEvent("Kill", "thread" + std::to_string(t), i);
      });
    for (std::thread& t : threads) t.join();
  }
  std::vector<std::string> lines = Lines(ReadFile(dir / "analytics.jsonl"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
  // The next number expected from each thread. Lines of different threads may interleave freely,
  // but within one thread the values must run 0, 1, 2 and so on.
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : lines) {
    JsonValue v = JsonValue::Parse(line);
    ASSERT_TRUE(v.IsValid()) << line;
    std::string key = v["params"].Keys().at(0);
    // Skips the six letters of "thread", so "thread3" gives 3.
    int t = std::stoi(key.substr(6));
    EXPECT_EQ(v["params"][key].AsInt(-1), next[t]++) << "each thread's events in its order";
  }
}

TEST(AnalyticsClient, UnwritableFileLogsOnceAndKeepsEventsInMemory) {
  TempDir dir;
  LogCapture log;
  // The parent directory does not exist, so the file cannot be opened.
  AnalyticsClient client(dir / "no-such-dir" / "analytics.jsonl");
  EXPECT_FALSE(client.IsWritingToFile());
  client.LogEvent("Level_Start", "Level_Start", "Level 1");
  client.LogEvent("Level_End", "Level_End", "Level 1");
  EXPECT_EQ(log.Count("analytics.jsonl", LogLevel::Warning), 1);
  ASSERT_EQ(client.Events().size(), 2u);
  EXPECT_EQ(JsonValue::Parse(client.Events()[1])["event"].AsString(), "Level_End");
}

TEST(AnalyticsClient, FullDiskSwitchesToMemory) {
  // On Linux this device opens normally but fails writes with "no space left", which exercises a
  // failure after a successful open. Systems without it skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  LogCapture log;
  AnalyticsClient client("/dev/full");
  client.LogEvent("A");
  client.LogEvent("B");
  EXPECT_FALSE(client.IsWritingToFile());
  EXPECT_EQ(log.Count("/dev/full", LogLevel::Warning), 1);
  EXPECT_EQ(client.Events().size(), 2u) << "the event that failed is kept too";
}

TEST(AnalyticsClient, MemoryIsBounded) {
  LogCapture log;
  AnalyticsClient client;
  for (size_t i = 0; i < AnalyticsClient::kMaxMemoryEvents + 10; ++i) client.LogEvent("E", "i", static_cast<int>(i));
  std::vector<std::string> events = client.Events();
  ASSERT_EQ(events.size(), AnalyticsClient::kMaxMemoryEvents);
  // Ten more events than fit were logged, so numbers 0 to 9 are gone and 10 is now the oldest. The
  // ten drops share one warning.
  EXPECT_EQ(JsonValue::Parse(events.front())["params"]["i"].AsInt(-1), 10) << "the oldest go first";
  EXPECT_EQ(log.Count("dropping", LogLevel::Warning), 1);
}

TEST(AnalyticsClient, LogLevelFiltersTheClientsOwnLines) {
  LogCapture log;
  AnalyticsClient client;
  // A nameless event is reported as a warning, which the Error level hides; the same call is
  // logged once the level is lowered again.
  client.SetLogLevel(LogLevel::Error);
  client.LogEvent("");
  EXPECT_EQ(log.Count("without a name"), 0);
  client.SetLogLevel(LogLevel::Warning);
  client.LogEvent("");
  EXPECT_EQ(log.Count("without a name"), 1);
  EXPECT_TRUE(client.Events().empty()) << "a nameless event is dropped";
}

}  // namespace
}  // namespace bl
