// The identifiers' cipher against the openssl command line, which derives key and IV the same
// way; the house-ads server relies on that derivation.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib_ads/house/cipher.h"
#include "support/temp_folder.h"

namespace {

// Encrypts each case with the house cipher and with the openssl program, expects identical Base64,
// and lets each side decrypt the other's output. The fixture passes texts and passwords to the
// program through files in a temporary folder, and run() collects what it prints. A last test
// feeds the decryption a wrong password and malformed Base64.
struct CipherCase {
  const char* name;
  std::string plain;
  std::string password;
};

// The lengths matter: 16 bytes gain a whole block of padding, and the 58 bytes of IdWithSku become
// 88 Base64 characters, which the program wraps at 64.
const CipherCase kCases[] = {
    {"ZeroUuidAlone", "00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000"},
    {"IdWithSku", "38400000-8cf0-11bd-b23e-10b96e40000dcom.frostella.icecream",
     "38400000-8cf0-11bd-b23e-10b96e40000d"},
    {"UpperCaseId", "CDA1F2E3-4B5C-4D6E-8F90-A1B2C3D4E5F6", "CDA1F2E3-4B5C-4D6E-8F90-A1B2C3D4E5F6"},
    {"OneBlockExactly", "0123456789abcdef", "short"},
    {"EmptyText", "", "00000000-0000-0000-0000-000000000000"},
};

// Runs a shell command and returns what it printed, newlines removed.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 256> buffer{};
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  pclose(pipe);
  // Joins wrapped Base64 into one line. Decrypted text passes through here too, so a case's plain
  // text must not contain newlines.
  std::erase(out, '\n');
  return out;
}

class CipherAgainstOpenssl : public ::testing::TestWithParam<CipherCase> {
 protected:
  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto file = folder_.path() / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // command reads it.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  std::string openssl(const std::string& direction, const std::filesystem::path& in) {
    // Without a salt, key and IV depend on the password alone, which is what makes the two outputs
    // comparable.
    return run("openssl enc -aes-256-cbc -nosalt -md md5 -a " + direction + " -pass file:" +
               write("password", GetParam().password).string() + " -in " + in.string() +
               " 2>/dev/null");
  }
  test_support::TempFolder folder_;
};

TEST_P(CipherAgainstOpenssl, OursEqualsTheCommandLineAndEachDecryptsTheOther) {
  const CipherCase& c = GetParam();
  const auto ours = house::encryptToBase64(c.plain, c.password);
  ASSERT_TRUE(ours);
  EXPECT_EQ(*ours, openssl("-e", write("plain", c.plain)));
  EXPECT_EQ(ours->find('\n'), std::string::npos);
  // The command line reads wrapped Base64; ours is one line, which it also takes.
  EXPECT_EQ(openssl("-d", write("sealed", *ours + "\n")), c.plain);
  const auto back = house::decryptFromBase64(openssl("-e", write("plain", c.plain)), c.password);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c.plain);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Ids, CipherAgainstOpenssl, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cipher, RefusesWhatIsNotOursToDecrypt) {
  const std::string password = "38400000-8cf0-11bd-b23e-10b96e40000d";
  const auto sealed = house::encryptToBase64("38400000-8cf0-11bd-b23e-10b96e40000d", password);
  ASSERT_TRUE(sealed);
  // CBC carries no authentication tag, and roughly one wrong key in 256 yields plausible padding
  // by chance, so other strings here could change the result.
  EXPECT_FALSE(house::decryptFromBase64(*sealed, "00000000-0000-0000-0000-000000000000"));
  // Among these are a length that is no multiple of four, padding in the middle and a character
  // outside the alphabet; substr(1) leaves 63 of 64 characters.
  for (const std::string& bad : std::vector<std::string>{"", "abc", "ab=c", "a*bc", "====", sealed->substr(1)}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(house::decryptFromBase64(bad, password));
  }
}

}  // namespace
