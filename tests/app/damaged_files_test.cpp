// Every stored file the game reads, damaged every way a device damages files: the game still
// starts, says in one line what it did, and loses nothing that was still valid. A damaged file
// is kept aside as NAME.damaged and replaced; an unreadable one is left exactly as it is.
//
// "Unreadable" is made two honest ways: a folder standing in the file's place, and a file the
// game has no permission to read. Tests run as root, whom permission bits do not stop, so the
// permission case starts the game in a child process that has dropped to the user "nobody".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/damaged_start.h"
#include "support/build_paths.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr int64_t kNow = test_support::kTestEpochMs / 1000;
constexpr uid_t kNobody = 65534;
constexpr const char* kValidSession = R"({"first_run":100,"first_day_rate":1})";
constexpr const char* kValidOptions = "rate_dialog_choice<=>2~rate_dialog_first_show_date<=>100~";

using damaged_files::kChildAnswerFd;
using damaged_files::kChildDocuments;
using damaged_files::Started;
using damaged_files::startGame;

// What the child runs from: copies of its program and of the game's resources in a temporary
// folder that every user may enter. The build and the sources may lie where "nobody" cannot go
// (a clone in /root, or in a home only its owner enters); the copies are made once a run.
struct ChildKit {
  test_support::TempFolder folder{"frostella-damaged-child"};
  fs::path program = folder / "damaged_files_child";
  fs::path resources = folder / "resources";
  ChildKit() {
    fs::copy_file(FROSTELLA_DAMAGED_FILES_CHILD, program);
    fs::copy(FROSTELLA_RESOURCE_DIR, resources, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
    }
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  }
};

const ChildKit& childKit() {
  static const ChildKit kit;
  return kit;
}

// The longest a child may take to start the game and answer, on a loaded machine.
constexpr std::chrono::milliseconds kChildBound{60000};

// startGame() in a child process running as "nobody", its result sent back through a pipe.
// The child runs a program of its own (damaged_files_child) rather than going on from the
// fork: a forked copy would inherit the graphics driver's state without the driver's own
// threads, and hang on its first drawing. What goes wrong before the game starts comes back
// on the pipe as the child's complaint.
Started startGameAsNobody(const fs::path& documents) {
  const ChildKit& kit = childKit();
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("no pipe");
  // The complaints are made before the fork: the forked copy of a threaded process only
  // writes what is ready.
  const std::string cannotBecome = "cannot become nobody";
  const std::string cannotEnter = "cannot enter " + kit.folder.path().string();
  const std::string cannotRun = "cannot run " + kit.program.string() + " as nobody";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    auto complain = [&](const std::string& text) {
      [[maybe_unused]] const auto written = ::write(channel[1], text.data(), text.size());
      ::_exit(1);
    };
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) complain(cannotBecome);
    // The test's own working folder (in the build) may be out of nobody's reach too.
    if (::chdir(kit.folder.path().c_str()) != 0) complain(cannotEnter);
    ::setenv(kChildDocuments, documents.c_str(), 1);
    ::setenv(kChildAnswerFd, std::to_string(channel[1]).c_str(), 1);
    ::setenv(damaged_files::kChildResources, kit.resources.c_str(), 1);
    ::execl(kit.program.c_str(), "damaged_files_child", nullptr);
    complain(cannotRun);
  }
  ::close(channel[1]);
  // Bounded: a child that stops answering fails the case instead of holding the program.
  const auto until = std::chrono::steady_clock::now() + kChildBound;
  std::string text;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd ready{channel[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t count = ::read(channel[0], buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, static_cast<size_t>(count));
  }
  ::close(channel[0]);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  const std::optional<int> ended = test_support::waitForChild(child, std::max(left, std::chrono::milliseconds(0)));
  if (!ended) {
    throw std::runtime_error("the child did not end within " + std::to_string(kChildBound.count()) + " ms and was killed");
  }
  const int status = *ended;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
    throw std::runtime_error("the child failed" + (text.empty() ? std::string() : " (" + text + ")"));
  }
  const Json result = Json::parse(text);
  return {result.at("said"), result.at("session"), result.at("choice"), result.at("date")};
}

void put(const fs::path& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

std::optional<std::string> contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in || fs::is_directory(path)) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

// What the game must do with the damaged file.
enum class Outcome {
  Replaced,  // kept aside as NAME.damaged; a fresh file holds what was valid in it
  LeftAlone  // unreadable: untouched, no NAME.damaged, the run plays on with defaults
};

enum class Place { AsFile, AsFolder, WithoutPermission };

struct Damage {
  const char* kind;
  std::string bytes;  // the file's content (for AsFile and WithoutPermission)
  Place place;
  Outcome outcome;
  const char* said;  // a piece of the one line the game logs about it
};

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wide open, so that "nobody" could write over the file if the game tried.
    fs::permissions(documents_.path(), fs::perms::all);
  }

  fs::path at(const char* name) const { return documents_.path() / name; }

  void clear() const {
    for (const auto& entry : fs::directory_iterator(documents_.path())) fs::remove_all(entry.path());
  }

  // Lays the damage down as `name`, beside `otherName` holding `otherValid`; starts the game.
  Started startWith(const char* name, const Damage& damage, const char* otherName,
                    const std::string& otherValid) {
    put(at(otherName), otherValid);
    if (damage.place == Place::AsFolder) {
      fs::create_directory(at(name));
      put(at(name) / "inside", "kept");
      return startGame(documents_.path());
    }
    put(at(name), damage.bytes);
    if (damage.place == Place::AsFile) return startGame(documents_.path());
    fs::permissions(at(name), fs::perms::none);
    if (::geteuid() != 0) return startGame(documents_.path());
    return startGameAsNobody(documents_.path());
  }

  // The file after the start, by the damage's outcome; `fresh` is what a replaced file holds.
  void expectFileAfter(const char* name, const Damage& damage,
                       const std::function<void(const std::string&)>& checkFresh) {
    const fs::path damaged = at(name).string() + ".damaged";
    if (damage.outcome == Outcome::LeftAlone) {
      EXPECT_FALSE(fs::exists(damaged));
      if (damage.place == Place::AsFolder) {
        EXPECT_EQ(contents(at(name) / "inside"), "kept");
      } else {
        fs::permissions(at(name), fs::perms::owner_read);
        EXPECT_EQ(contents(at(name)), damage.bytes);
      }
      return;
    }
    EXPECT_EQ(contents(damaged), damage.bytes);
    const auto fresh = contents(at(name));
    ASSERT_TRUE(fresh);
    checkFresh(*fresh);
  }

  test_support::TempFolder documents_{"frostella-damaged"};
};

TEST_F(DamagedFiles, SessionDat) {
  const Damage damages[] = {
      {"empty", "", Place::AsFile, Outcome::Replaced, "empty)"},
      {"truncated", R"({"first_run":100,"first_da)", Place::AsFile, Outcome::Replaced, "parse error at line 1"},
      {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe{{", Place::AsFile, Outcome::Replaced, "parse error at line 1"},
      {"wrong type", "[100, 1]", Place::AsFile, Outcome::Replaced, "holds a JSON array, not an object"},
      {"wrong field type", R"({"first_run":"yesterday","first_day_rate":1})", Place::AsFile,
       Outcome::Replaced, "holds 1 field(s) the session does not keep"},
      {"too deep", R"({"first_run":100,"sound":)" + nested(100000) + "}", Place::AsFile,
       Outcome::Replaced, "nested deeper than 64 levels"},
      {"too big", std::string(kValidSession) + std::string(5 << 20, ' '), Place::AsFile,
       Outcome::Replaced, "larger than 4194304 bytes"},
      {"a folder", "", Place::AsFolder, Outcome::LeftAlone, "cannot be read (a folder stands in its place)"},
      {"unreadable", kValidSession, Place::WithoutPermission, Outcome::LeftAlone,
       "cannot be read (Permission denied)"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.kind);
    clear();
    const Started started = startWith("session.dat", damage, "options.data", kValidOptions);

    EXPECT_NE(started.said.find(std::string("session.dat ") +
                                (damage.outcome == Outcome::Replaced ? "is damaged (" : "") + damage.said),
              std::string::npos)
        << started.said;
    // The field that was valid stays; first_run restarts only when it was lost.
    const bool keepsRate = std::string(damage.kind) == "wrong field type";
    Json expected = {{"first_run", kNow}};
    if (keepsRate) expected["first_day_rate"] = 1;
    EXPECT_EQ(started.session, expected);
    expectFileAfter("session.dat", damage, [&](const std::string& fresh) {
      EXPECT_EQ(Json::parse(fresh), expected);
      EXPECT_NE(started.said.find("kept aside as session.dat.damaged"), std::string::npos);
    });
    // The other file, valid, is used and untouched.
    EXPECT_EQ(std::make_pair(started.choice, started.date), std::make_pair(2, int64_t{100}));
    EXPECT_EQ(contents(at("options.data")), kValidOptions);
  }
}

TEST_F(DamagedFiles, OptionsData) {
  const Damage damages[] = {
      {"empty", "", Place::AsFile, Outcome::Replaced, "rate_dialog_choice is missing"},
      {"truncated", "rate_dialog_choice<=>2~rate_dialog_first_sh", Place::AsFile, Outcome::Replaced,
       "rate_dialog_first_show_date is missing"},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Place::AsFile, Outcome::Replaced,
       "holds a NUL byte"},
      {"wrong type", "rate_dialog_choice<=>yes~rate_dialog_first_show_date<=>100~", Place::AsFile,
       Outcome::Replaced, "rate_dialog_choice holds \"yes\", not a choice"},
      {"out of range", "rate_dialog_choice<=>2~rate_dialog_first_show_date<=>1e300~", Place::AsFile,
       Outcome::Replaced, "rate_dialog_first_show_date holds 1e+300, not a date"},
      {"too big", std::string(5 << 20, '~'), Place::AsFile, Outcome::Replaced, "larger than 4194304 bytes"},
      {"a folder", "", Place::AsFolder, Outcome::LeftAlone, "cannot be read (a folder stands in its place)"},
      {"unreadable", kValidOptions, Place::WithoutPermission, Outcome::LeftAlone,
       "cannot be read (Permission denied)"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.kind);
    clear();
    const Started started = startWith("options.data", damage, "session.dat", kValidSession);

    EXPECT_NE(started.said.find(std::string("options.data ") +
                                (damage.outcome == Outcome::Replaced ? "is damaged (" : "") + damage.said),
              std::string::npos)
        << started.said;
    // A valid choice or date in the damaged file stays; the rest is a fresh start.
    const std::string kind = damage.kind;
    const int choice = kind == "truncated" || kind == "out of range" ? 2 : 1;
    const int64_t date = kind == "wrong type" ? 100 : kNow;
    EXPECT_EQ(std::make_pair(started.choice, started.date), std::make_pair(choice, date));
    expectFileAfter("options.data", damage, [&](const std::string& fresh) {
      EXPECT_EQ(app::decodeKeyValue(fresh),
                Json({{"rate_dialog_choice", choice}, {"rate_dialog_first_show_date", date}}));
    });
    // The other file, valid, is used and untouched.
    EXPECT_EQ(started.session, Json::parse(kValidSession));
    EXPECT_EQ(contents(at("session.dat")), kValidSession);
  }
}

}  // namespace
