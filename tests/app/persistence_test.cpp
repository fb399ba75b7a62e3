/*
 * Exercises JSON tables kept in the documents folder, and the session built on them, against
 * temporary folders and a clock the test moves by hand. The fixture holds one Persistence that the
 * table tests call directly and that the session tests reach through a Session. A session test
 * usually prepares session.dat, constructs a Session, calls load(), then compares the record in
 * memory with the file read back from disk. Where the log text matters, stderr capture has to
 * start before load(), because the damage messages are written during it.
 */
#include "app/persistence.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/print_r.h"
#include "temp_folders.h"

using engine::Json;
namespace fs = std::filesystem;

namespace {

class PersistenceTest : public app_test::TempFolders {
 protected:
  // Built from files_, which the base class owns; bases are constructed before members, so it is
  // ready here.
  app::Persistence persistence_{files_};

  // The clock is passed as a lambda that reads now_ at each call, so a test can move time after
  // building the session. It captures the fixture, so the session must not outlive the test.
  app::Session session(std::string fileName = "session.dat") {
    return app::Session(persistence_, std::move(fileName), [this] { return now_; });
  }
  // Reads the disk without going through persistence_ or a Session, so a check cannot be satisfied
  // by state held in memory.
  std::optional<Json> sessionFile() const {
    return engine::readJsonFile(documents() / "session.dat");
  }
};

TEST_F(PersistenceTest, TablesRoundTripAndBadJsonReadsAsNothing) {
  const Json record = Json::parse(R"({"p": [1, 2.5, "x"], "t": {"ok": true}})");
  ASSERT_TRUE(persistence_.saveTable(record, "lib_ads_data.json"));
  EXPECT_EQ(persistence_.loadTable("lib_ads_data.json"), record);

  // The reader is lenient about a trailing comma in both lists and objects; the result must equal
  // the strictly written document.
  put(documents() / "lenient.json", "{\"a\": [1, 2,],}");
  EXPECT_EQ(persistence_.loadTable("lenient.json"), Json::parse(R"({"a": [1, 2]})"));
  put(documents() / "broken.json", "{\"a\": ");
  EXPECT_EQ(persistence_.loadTable("broken.json"), std::nullopt);
  EXPECT_EQ(persistence_.loadTable("missing.json"), std::nullopt);
}

// Any JSON state file, not only the session: more than a few MB, or nesting without end, is
// damage, kept aside; a file that cannot be read is never written over.
TEST_F(PersistenceTest, LoadTableCapsWhatItReadsAndKeepsDamageAside) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Each text isolates one kind of damage. The first is valid JSON behind 52,428,800 spaces (50 <<
  // 20), so only its size can rule it out; the second is 1,048,576 opening brackets; the third is
  // simply cut short.
  const Case damaged[] = {
      {"big.json", std::string(50 << 20, ' ').append("[1]")},
      {"deep.json", std::string(1 << 20, '[')},
      {"broken.json", "{\"a\": "},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.name);
    put(documents() / c.name, c.text);
    EXPECT_EQ(persistence_.loadTable(c.name), std::nullopt);
    EXPECT_FALSE(fs::exists(documents() / c.name));
    // Equal sizes show that the file was set aside whole, not cut at the read limit.
    EXPECT_EQ(fs::file_size(documents() / (std::string(c.name) + ".damaged")), c.text.size());
    // Setting the damage aside frees the name, so the next save under it must succeed.
    EXPECT_TRUE(persistence_.saveTable(Json::object(), c.name));
  }
  // A directory stands in for a file that cannot be read. Unlike damage it stays where it is:
  // loading gives nothing, saving reports failure, and no ".damaged" entry appears.
  fs::create_directory(documents() / "folder.json");
  EXPECT_EQ(persistence_.loadTable("folder.json"), std::nullopt);
  EXPECT_FALSE(persistence_.saveTable(Json::object(), "folder.json"));
  EXPECT_TRUE(fs::is_directory(documents() / "folder.json"));
  EXPECT_FALSE(fs::exists(documents() / "folder.json.damaged"));
}

TEST_F(PersistenceTest, LoadTableReadsTheResourceFolderWhenAsked) {
  put(resources() / "defaults.json", "[1]");
  EXPECT_EQ(persistence_.loadTable("defaults.json", engine::Folder::Resources), Json::parse("[1]"));
  // Without a folder argument only the documents folder is searched; there is no fallback to the
  // resources.
  EXPECT_EQ(persistence_.loadTable("defaults.json"), std::nullopt);
}

TEST_F(PersistenceTest, FileExistsOnlyForReadableFiles) {
  put(documents() / "here.json", "{}");
  fs::create_directory(documents() / "folder.json");
  EXPECT_TRUE(persistence_.fileExists("here.json"));
  EXPECT_FALSE(persistence_.fileExists("absent.json"));
  EXPECT_FALSE(persistence_.fileExists("folder.json"));
  EXPECT_FALSE(persistence_.fileExists("here.json", engine::Folder::Resources));
  // A try block rather than EXPECT_THROW, so that the message can be checked too. ADD_FAILURE is
  // reached only if nothing was thrown.
  try {
    persistence_.fileExists("");
    ADD_FAILURE() << "an empty file name was accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "fileName is missing");
  }
}

TEST_F(PersistenceTest, AnUnwritableFolderMakesSaveTableFail) {
  breakDocuments();
  EXPECT_FALSE(persistence_.saveTable(Json::object(), "session.dat"));
}

// Whatever is wrong with the file, the session starts empty, is saved, and gets first_run.
TEST_F(PersistenceTest, AnUnusableSessionFileIsReplaced) {
  // In order: no file, an empty file, an object cut short, valid JSON that is a list or a string
  // instead of an object, and an object whose first_run has the wrong type.
  const std::optional<std::string> files[] = {
      std::nullopt, "", "{\"first_run\": 17664", "[1, 2]", "\"session\"", "{\"first_run\": \"x\"}",
  };
  for (const auto& text : files) {
    SCOPED_TRACE(text.value_or("(no file)"));
    // The previous round's load() saved a fresh session, which would otherwise be what the no-file
    // case finds.
    fs::remove(documents() / "session.dat");
    if (text) put(documents() / "session.dat", *text);
    app::Session loaded = session();
    loaded.load();
    const Json fresh = {{"first_run", app_test::kStartEpoch}};
    EXPECT_EQ(loaded.record(), fresh);
    EXPECT_EQ(sessionFile(), fresh);
  }
}

// A session that nests far deeper than any document (200 KB of lists) is damage: the start
// neither crashes in the reader, the log nor the writer, and the file is kept aside.
TEST_F(PersistenceTest, ADeeplyNestedSessionIsSetAsideAndReplaced) {
  // The brackets balance, so the text is well formed and depth is its only fault.
  const std::string deep = "{\"first_run\": 100, \"sound\": " + std::string(100000, '[') +
                           std::string(100000, ']') + "}";
  put(documents() / "session.dat", deep);
  testing::internal::CaptureStderr();
  app::Session loaded = session();
  loaded.load();
  app::print_r(log_, loaded.record(), "session");
  EXPECT_TRUE(loaded.saveSession());
  const std::string said = testing::internal::GetCapturedStderr();

  // The readable first_run of 100 is not rescued: a file nested too deeply is dropped as a whole
  // and first_run is stamped anew.
  EXPECT_EQ(loaded.record(), Json({{"first_run", app_test::kStartEpoch}}));
  EXPECT_EQ(sessionFile(), loaded.record());
  EXPECT_EQ(contents(documents() / "session.dat.damaged"), deep);
  EXPECT_NE(said.find("session.dat is damaged (nested deeper than 64 levels); kept aside as "
                      "session.dat.damaged"),
            std::string::npos)
      << said;
}

// The session keeps the two keys the game writes; anything else in the file is left out (the
// file itself kept aside), and what was valid stays.
TEST_F(PersistenceTest, TheSessionKeepsOnlyItsOwnKeys) {
  // Two of the four keys, "sound" and "x", are foreign, which gives the count of 2 in the message.
  // The nesting here is shallow, so the depth limit plays no part.
  const std::string stored = R"({"first_run": 100, "first_day_rate": 1, "sound": [[[1]]], "x": 2})";
  put(documents() / "session.dat", stored);
  testing::internal::CaptureStderr();
  app::Session loaded = session();
  loaded.load();
  const std::string said = testing::internal::GetCapturedStderr();
  const Json kept = {{"first_run", 100}, {"first_day_rate", 1}};
  EXPECT_EQ(loaded.record(), kept);
  EXPECT_EQ(sessionFile(), kept);
  EXPECT_EQ(contents(documents() / "session.dat.damaged"), stored);
  EXPECT_NE(said.find("holds 2 field(s) the session does not keep"), std::string::npos) << said;
}

TEST_F(PersistenceTest, ASecondStartKeepsFirstRun) {
  app::Session first = session();
  first.load();
  const auto written = contents(documents() / "session.dat");

  // An hour later, a load that stamped first_run again would store kStartEpoch + 3600 and fail
  // both checks below.
  now_ += 3600;
  app::Session second = session();
  second.load();
  EXPECT_EQ(second.record(), Json({{"first_run", app_test::kStartEpoch}}));
  EXPECT_EQ(contents(documents() / "session.dat"), written);
}

TEST_F(PersistenceTest, AValidSessionIsKeptWholeAndChangesAreSaved) {
  put(documents() / "session.dat", R"({"first_run": 100, "first_day_rate": 1})");
  app::Session loaded = session();
  loaded.load();
  EXPECT_EQ(loaded.record(), Json::parse(R"({"first_run": 100, "first_day_rate": 1})"));

  // record() gives access to the live record, so this assignment changes what saveSession()
  // writes.
  loaded.record()["first_day_rate"] = 0;
  EXPECT_TRUE(loaded.saveSession());
  EXPECT_EQ(sessionFile(), Json::parse(R"({"first_run": 100, "first_day_rate": 0})"));
}

TEST_F(PersistenceTest, AnUnwritableFolderKeepsTheSessionInMemory) {
  breakDocuments();
  app::Session loaded = session();
  loaded.load();
  EXPECT_EQ(loaded.record(), Json({{"first_run", app_test::kStartEpoch}}));
  loaded.record()["first_day_rate"] = 1;
  EXPECT_FALSE(loaded.saveSession());
  // A failed save must not roll back or clear the change made in memory.
  EXPECT_EQ(loaded.record().at("first_day_rate"), 1);
}

TEST_F(PersistenceTest, TheSessionFileNameCannotLeaveTheDocumentsFolder) {
  struct Case {
    Json setting;
    const char* fileName;
  };
  // Only a plain file name is taken from the setting. Relative or absolute paths, "..", an empty
  // string and a value that is not a string all fall back to session.dat.
  const Case cases[] = {
      {"session.dat", "session.dat"}, {"other.dat", "other.dat"}, {"../escape.dat", "session.dat"},
      {"/tmp/x.dat", "session.dat"},  {"..", "session.dat"},       {"", "session.dat"},
      {5, "session.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting.dump());
    EXPECT_EQ(app::sessionFileName({{"session_data_file", c.setting}}), c.fileName);
  }
  EXPECT_EQ(app::sessionFileName(Json::object()), "session.dat");

  // The constructor applies the same rule, so a name that did not come through sessionFileName()
  // cannot escape either.
  app::Session escaping = session("../escape.dat");
  EXPECT_EQ(escaping.fileName(), "session.dat");
  escaping.load();
  EXPECT_FALSE(fs::exists(root_ / "escape.dat"));
  EXPECT_TRUE(fs::exists(documents() / "session.dat"));
}

}  // namespace
