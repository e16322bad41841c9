// Questions answered in a short-lived child process: the answer comes back whole, and a child
// that fails, ends without answering or takes too long gives none (and is ended).
#include <gtest/gtest.h>

#ifndef _WIN32  // there the work is done in the process itself
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/os/os.h"

namespace {

using Platform::Os::ChildAnswer;

TEST(ChildAnswer, BringsBackTheChildsTextWhole) {
  const std::string large(200 * 1024, 'x');  // more than a pipe holds at once
  for (const std::string& text : {std::string(), std::string("renderer llvmpipe"), large}) {
    ChildAnswer answer([&text] { return text; });
    EXPECT_EQ(answer.Take(60000), std::optional<std::string>(text)) << text.size() << " bytes";
  }
}

TEST(ChildAnswer, RunsInAnotherProcess) {
  const pid_t parent = getpid();
  ChildAnswer answer([] { return std::to_string(getpid()); });
  const std::optional<std::string> child = answer.Take(60000);
  ASSERT_TRUE(child);
  EXPECT_NE(*child, std::to_string(parent));
}

TEST(ChildAnswer, GivesNothingForAFailedSilentOrLateChild) {
  struct Case {
    const char* name;
    std::string (*work)();
  };
  const Case cases[] = {
      {"failed", []() -> std::string { _exit(3); }},
      {"late",
       [] {
         sleep(60);
         return std::string("too late");
       }},
  };
  for (const Case& c : cases) {
    ChildAnswer answer(c.work);
    EXPECT_EQ(answer.Take(200), std::nullopt) << c.name;
    EXPECT_EQ(answer.Take(200), std::nullopt) << c.name << ", asked again";
  }
}

}  // namespace

#endif
