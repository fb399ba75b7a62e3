// The maker's native library object: absent unless a run names the installed packages.
#include <gtest/gtest.h>

#include "app/options.h"
#include "app/zobrik_lib.h"

namespace {

// Callers get a text in every case: an empty one for a null object or one without packages,
// otherwise the list unchanged, with the empty piece between its semicolons.
TEST(ZobrikLib, InstalledPackagesAsCallersReadThem) {
  EXPECT_EQ(app::installedPackagesText(nullptr), "") << "absent object";
  const app::ZobrikLib withoutPackages;
  EXPECT_EQ(app::installedPackagesText(&withoutPackages), "") << "present, without Packages";
  const app::DesktopZobrikLib desktop("com.maker.one;;com.maker.two");
  EXPECT_EQ(app::installedPackagesText(&desktop), "com.maker.one;;com.maker.two");
  // A list is there, but Packages gives it out for get and returns no value for set.
  EXPECT_FALSE(desktop.Packages("set").has_value());
  EXPECT_FALSE(app::DesktopZobrikLib("").Packages("get").has_value()) << "an empty list is none";
}

// installedApps has no value unless the option is given. An option without its value fails the
// whole parse, so options itself is then empty.
TEST(ZobrikLib, TheCommandLineGivesThePackageList) {
  const app::ParsedOptions without = app::parseOptions({"--edition", "play"});
  ASSERT_TRUE(without.options.has_value());
  EXPECT_FALSE(without.options->installedApps.has_value());
  const app::ParsedOptions with = app::parseOptions({"--installed-apps", "com.maker.one;com.maker.two"});
  ASSERT_TRUE(with.options.has_value());
  EXPECT_EQ(with.options->installedApps, "com.maker.one;com.maker.two");
  EXPECT_FALSE(app::parseOptions({"--installed-apps"}).options.has_value());
}

}  // namespace
