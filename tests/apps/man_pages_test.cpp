// The manual pages render with man -l, without warnings, and say what a
// player needs: the sections, the options, the files and the variables.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string manPage(const std::string &name) {
  return (std::filesystem::path(TWF_SOURCE_DIR) / "man" / (name + ".6")).string();
}

// The page as man shows it on an 80-column terminal; warnings go into it
// as well, so that a warning fails the test.
std::string rendered(const std::string &page, int &status) {
  std::string command = "MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -E UTF-8 -l '" + page + "' 2>&1";
  std::FILE *pipe = ::popen(command.c_str(), "r");
  std::string text;
  if (pipe == nullptr) return text;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    text.append(buffer.data(), n);
  status = ::pclose(pipe);
  return text;
}

TEST(ManPages, EachPageRendersWithItsSections) {
  struct Case {
    const char *name;
    bool screenProgram;
  } cases[] = {{"twfgame", true}, {"twfmake", true}, {"zavadade", true}, {"twfcheck", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    std::string text = rendered(manPage(c.name), status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
    std::string upper = c.name;
    for (char &ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text.rfind(upper + "(6)", 0), 0u) << text;
    for (const char *section : {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nOPTIONS\n", "\nKEYS\n",
                                "\nFILES\n", "\nENVIRONMENT\n", "\nEXIT STATUS\n", "\nSEE ALSO\n"}) {
      EXPECT_NE(text.find(section), std::string::npos) << section << text;
    }
    EXPECT_NE(text.find(std::string("tarnwickfell ") + TWF_VERSION), std::string::npos) << "the version";
    for (const char *word : {"--help", "--version", "~/.local/share/tarnwickfell", "TARNWICKFELL_DIR",
                             "NO_COLOR", "COLORTERM"}) {
      EXPECT_NE(text.find(word), std::string::npos) << word;
    }
    if (c.screenProgram) {
      EXPECT_NE(text.find("XDG_DATA_HOME"), std::string::npos);
    }
  }
}

}  // namespace
