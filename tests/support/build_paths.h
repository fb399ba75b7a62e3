// Where the tests and benchmarks find what lies outside them: the game's resources, the
// fixtures, the maker-server kit and the folders of this build.
//
// The paths belong to one clone and one build folder, so they are not definitions on the
// command line: ccache would then find no compile of the tests directly in another clone, and
// none that uses a path at all. The build writes them into one small generated source
// (frostella_build_paths, CMakeLists.txt); only that source is compiled anew in another clone.
#pragma once

namespace test_support::build_paths {

extern const char* const resourceDir;       // resources/ of the source tree
extern const char* const testFixtures;      // tests/fixtures
extern const char* const makerServer;       // the maker-server program
extern const char* const makerServerCerts;  // its certificates (ca.pem, server.pem ...)
extern const char* const makerServerContent;  // tools/maker-server/content
extern const char* const libAdsData;        // tests/lib_ads/data
extern const char* const screenshotDir;     // where the tests' pictures go, in the build folder

}  // namespace test_support::build_paths

#define FROSTELLA_RESOURCE_DIR (::test_support::build_paths::resourceDir)
#define FROSTELLA_TEST_FIXTURES (::test_support::build_paths::testFixtures)
#define FROSTELLA_MAKER_SERVER (::test_support::build_paths::makerServer)
#define FROSTELLA_MAKER_SERVER_CERTS (::test_support::build_paths::makerServerCerts)
#define FROSTELLA_MAKER_SERVER_CONTENT (::test_support::build_paths::makerServerContent)
#define FROSTELLA_LIB_ADS_DATA (::test_support::build_paths::libAdsData)
#define FROSTELLA_SCREENSHOT_DIR (::test_support::build_paths::screenshotDir)
