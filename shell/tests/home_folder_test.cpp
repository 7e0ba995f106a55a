/*
 * Checks where the home folder comes from: the HOME variable, then the account's entry, then the
 * working directory, with an empty answer treated like no answer. The downloads folder is
 * Downloads beneath it, or a bare relative Downloads when every source fails.
 */
#include <gtest/gtest.h>

#include "home_folder.h"

namespace {

using namespace ql::host;
using Answer = std::optional<std::string>;

HomeSources sources(Answer env, Answer account, Answer cwd) {
  // Each source is a lambda returning a fixed answer, so any mix of present, empty and missing
  // values can be tried without the system.
  return HomeSources{[env] { return env; }, [account] { return account; }, [cwd] { return cwd; }};
}

TEST(HomeFolder, FirstUsableSourceWins) {
  const std::tuple<Answer, Answer, Answer, std::string> cases[] = {
      {"/home/王", "/home/account", "/work", "/home/王"},
      {"", "/home/account", "/work", "/home/account"},  // HOME set but empty
      {std::nullopt, "/home/account", "/work", "/home/account"},
      {std::nullopt, std::nullopt, "/work", "/work"},
      {"", "", "/work", "/work"},
      {std::nullopt, std::nullopt, std::nullopt, ""},  // relative path
  };
  for (const auto& [env, account, cwd, expected] : cases) {
    EXPECT_EQ(resolveHomeFolder(sources(env, account, cwd)), std::filesystem::path(expected));
  }
  EXPECT_EQ(downloadsFolder(sources("/home/王", std::nullopt, std::nullopt)), "/home/王/Downloads");
  EXPECT_EQ(downloadsFolder(sources(std::nullopt, std::nullopt, std::nullopt)), "Downloads");
}

TEST(HomeFolder, SystemSourcesReadHomeFromTheEnvironment) {
  const char* saved = std::getenv("HOME");
  const std::string restore = saved ? saved : "";
  // setenv and unsetenv change the whole process's environment, so HOME is restored at the end for
  // later tests.
  setenv("HOME", "/tmp/ql-home-test", 1);
  EXPECT_EQ(downloadsFolder(systemHomeSources()), "/tmp/ql-home-test/Downloads");
  setenv("HOME", "", 1);
  const std::filesystem::path fallback = resolveHomeFolder(systemHomeSources());
  // With HOME empty, the answer comes from the account or the working directory, and the test only
  // knows that it is not empty.
  EXPECT_FALSE(fallback.empty());
  EXPECT_NE(fallback, "/tmp/ql-home-test");
  if (saved) setenv("HOME", restore.c_str(), 1);
  else unsetenv("HOME");
}

}  // namespace
