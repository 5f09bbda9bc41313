/*
 * Checks the path of a command call: arguments are read first, the body then runs on a worker, and
 * its answer is delivered on the event loop. The executor used here only queues tasks, so a test
 * runs each stage by hand and can look at the state in between. Failures are followed along the
 * same path, from refused arguments to bodies that throw, and the limits of unsigned arguments are
 * checked directly.
 */
#include "bridge/dispatch.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "bridge/arguments.h"

namespace calmora::bridge {
namespace {

// Queues work so the test can see where each step runs.
class QueueExecutor : public Executor {
 public:
  void on_worker(Task task) override { worker.push_back(std::move(task)); }
  void on_serial_worker(Task task) override { serial.push_back(std::move(task)); }
  void on_event_loop(Task task) override { loop.push_back(std::move(task)); }

  static void drain(std::deque<Task>& queue) {
    while (!queue.empty()) {
      // The task leaves the queue before it runs, so it may add to the same queue; what it adds is
      // run in this loop too.
      auto task = std::move(queue.front());
      queue.pop_front();
      task();
    }
  }

  std::deque<Task> worker, serial, loop;
};

// Counts the bodies that ran through `runs`, which must outlive every queued task, since the body
// keeps the pointer.
Command worker_command(std::string name, std::function<Json()> body, int* runs) {
  return {name, RunsOn::Worker, [body, runs, name](const Json& args, const CallContext&) -> Body {
            // Read for its check alone. It stands outside the returned body, so a bad argument
            // throws before there is anything to queue.
            Arguments(name, args).unsigned_integer("endsAt");
            return [body, runs] {
              ++*runs;
              return body();
            };
          }};
}

TEST(Dispatch, WorkerBodiesRunOnTheWorkerAndAnswerOnTheEventLoop) {
  Registry registry;
  int runs = 0;
  registry.add(worker_command(
      "work", [] { return Json(42); }, &runs));
  QueueExecutor executor;
  std::optional<Outcome> answer;
  dispatch(registry, executor, "work", {{"endsAt", 5}}, {"main"}, [&](Outcome o) { answer = std::move(o); });
  EXPECT_FALSE(answer);
  ASSERT_EQ(executor.worker.size(), 1u);
  QueueExecutor::drain(executor.worker);
  EXPECT_FALSE(answer) << "the answer must wait for the event loop";
  QueueExecutor::drain(executor.loop);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->value, 42);
}

TEST(Dispatch, BadArgumentsFailBeforeAnyWorkIsQueued) {
  Registry registry;
  int runs = 0;
  registry.add(worker_command(
      "work", [] { return Json(nullptr); }, &runs));
  QueueExecutor executor;
  // In order: missing, negative, a fraction, a string, and two values that are not objects at all.
  // Each error must still name the argument.
  for (const Json& args : {Json::object(), Json{{"endsAt", -1}}, Json{{"endsAt", 1.5}}, Json{{"endsAt", "5"}},
                           Json::array(), Json(nullptr)}) {
    std::optional<Outcome> answer;
    dispatch(registry, executor, "work", args, {"main"}, [&](Outcome o) { answer = std::move(o); });
    // No queue was drained, so a refused call is answered within `dispatch` itself.
    ASSERT_TRUE(answer) << args.dump();
    EXPECT_FALSE(answer->ok);
    EXPECT_NE(answer->error.find("`endsAt`"), std::string::npos) << answer->error;
  }
  EXPECT_TRUE(executor.worker.empty());
  EXPECT_EQ(runs, 0);
}

TEST(Dispatch, AFailingBodyAnswersATextDescribingTheFailure) {
  Registry registry;
  int runs = 0;
  registry.add(worker_command(
      "refuses", []() -> Json { throw CommandError("locked"); }, &runs));
  registry.add(worker_command(
      "breaks", []() -> Json { throw std::runtime_error("disk on fire"); }, &runs));
  registry.add(worker_command(
      "panics", []() -> Json { throw 7; }, &runs));
  QueueExecutor executor;
  std::map<std::string, Outcome> answers;
  for (const char* name : {"refuses", "breaks", "panics"}) {
    // `name` is captured by value because the callbacks run after the loop variable is gone.
    dispatch(registry, executor, name, {{"endsAt", 0}}, {"main"}, [&, name](Outcome o) { answers[name] = o; });
  }
  // The worker goes first, since its tasks are what put the answers on the event loop.
  QueueExecutor::drain(executor.worker);
  QueueExecutor::drain(executor.loop);
  // A CommandError is passed on word for word, other exceptions get the command's name in front,
  // and a thrown value that is no exception has no text to quote.
  EXPECT_EQ(answers["refuses"].error, "locked");
  EXPECT_EQ(answers["breaks"].error, "command breaks failed: disk on fire");
  EXPECT_EQ(answers["panics"].error, "command panics failed unexpectedly");
}

TEST(Dispatch, LargeAndBoundaryNumbersForUnsignedArguments) {
  // `b` is 2^64 - 1, the largest value that fits, and `c` is far beyond it. `d` equals zero but is
  // parsed as a floating-point number, so it is refused like a fraction.
  Json args = Json::parse(R"({"a": 0, "b": 18446744073709551615, "c": 1e300, "d": -0.0})");
  Arguments read("cmd", args);
  EXPECT_EQ(read.unsigned_integer("a"), 0u);
  EXPECT_EQ(read.unsigned_integer("b"), 18446744073709551615ull);
  EXPECT_THROW(read.unsigned_integer("c"), CommandError);
  EXPECT_THROW(read.unsigned_integer("d"), CommandError);
}

}  // namespace
}  // namespace calmora::bridge
