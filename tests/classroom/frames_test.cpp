// Classroom message frames, the cipher and the login text.
#include <gtest/gtest.h>

#include "classroom/Cipher.h"
#include "classroom/ClassroomClient.h"
#include "classroom/Frames.h"

namespace {

using classroom::DecodeFrame;

// Lowest byte first: 200 becomes C8 00 00 00. The cast to unsigned makes -1 come out as four FF
// bytes.
std::string Le32(std::int32_t n) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF));
  return out;
}

// Byte 0 is the type. If $$$$$ follows, a four-byte length n, n cipher bytes and the text come
// next; otherwise the rest is text up to the first zero byte. A header cut short, or an n that is
// negative or reaches past the end, gives no frame.
TEST(ClassroomFrames, DecodeTable) {
  const std::string cipher200(200, 'c');
  struct Case {
    const char* what;
    std::string bytes;
    bool decoded;
    int type;
    bool enciphered;
    std::string text;
  } cases[] = {
      {"empty frame", "", false, 0, false, ""},
      {"one byte plain", "\x97", true, 151, false, ""},
      {"plain with text", "\x7Cpaper title", true, 124, false, "paper title"},
      {"zero byte ends the text",
       std::string("\x7D"
                   "desc\0tail",
                   10),
       true, 125, false, "desc"},
      {"enciphered n = 200", std::string("\x02$$$$$") + Le32(200) + cipher200 + "ex.dat", true, 2, true, "ex.dat"},
      {"enciphered n = 0", std::string("\xFF$$$$$") + Le32(0) + "bye", true, 255, true, "bye"},
      {"enciphered, no text", std::string("\x16$$$$$") + Le32(3) + "abc", true, 22, true, ""},
      {"mark only, too short", "\x02$$$$$", false, 0, false, ""},
      {"mark, nine bytes", std::string("\x02$$$$$\x00\x00\x00", 9), false, 0, false, ""},
      {"cipher length past the end", std::string("\x02$$$$$") + Le32(5) + "abcd", false, 0, false, ""},
      {"negative cipher length", std::string("\x02$$$$$") + Le32(-1) + "abcd", false, 0, false, ""},
      {"huge cipher length", std::string("\x02$$$$$") + Le32(0x7FFFFFFF) + "abcd", false, 0, false, ""},
      {"four dollars is plain", "\x7C$$$$x", true, 124, false, "$$$$x"},
  };
  for (const Case& c : cases) {
    auto frame = DecodeFrame(c.bytes);
    ASSERT_EQ(frame.has_value(), c.decoded) << c.what;
    if (!frame) continue;
    EXPECT_EQ(frame->type, c.type) << c.what;
    EXPECT_EQ(frame->enciphered, c.enciphered) << c.what;
    EXPECT_EQ(frame->text, c.text) << c.what;
  }
  // Index 4 is the n = 200 row, so a row added above it shifts this lookup. Its text starts at 1 +
  // 5 + 4 + 200 = 210.
  auto at210 = DecodeFrame(cases[4].bytes);
  EXPECT_EQ(at210->cipher, cipher200);
  EXPECT_EQ(cases[4].bytes.substr(210), "ex.dat");
}

TEST(ClassroomFrames, EncodingAndTextsThatLookEnciphered) {
  EXPECT_EQ(classroom::EncodePlainFrame(21, ""), "\x15");
  // The literal is split because B is a hex digit and would be taken into the \xFF escape.
  EXPECT_EQ(classroom::EncodePlainFrame(255, "Bye QMASM"),
            "\xFF"
            "Bye QMASM");
  // The length 13 (1 + 5 + 4 + 2 + 1) is given because the zero bytes of n would otherwise end the
  // string.
  EXPECT_EQ(classroom::EncodeEncipheredFrame(30, "xy", "t"), std::string("\x1E$$$$$\x02\0\0\0xyt", 13));
  // A plain text beginning with the mark travels with n = 0 and reads back as sent.
  const std::string tricky = "$$$$$\x05\0\0\0 looks enciphered";
  const std::string frame = classroom::EncodePlainFrame(124, tricky);
  EXPECT_EQ(frame.substr(0, 10), std::string("\x7C$$$$$\0\0\0\0", 10));
  auto back = DecodeFrame(frame);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, tricky.substr(0, tricky.find('\0')));
  // Without the n = 0 header this would be 1 + 5 + 3 = 9 bytes, which the decoder refuses as an
  // enciphered frame cut short.
  EXPECT_EQ(DecodeFrame(classroom::EncodePlainFrame(124, "$$$$$abc"))->text, "$$$$$abc");
}

TEST(ClassroomCipher, SizedFromItsInputAndDeciphered) {
  // 1020 is the longest text accepted, as the refusal of 1021 below shows; 521 is the length of
  // the longest login text, 3 + 255 + 3 + 255 + 5.
  for (std::size_t size : {0u, 1u, 521u, 1020u}) {
    const std::string text(size, 'a');
    classroom::CipherKey key{};
    std::string cipher;
    ASSERT_TRUE(classroom::EncryptQMCNCStringReturnKey(text, key, cipher)) << size;
    EXPECT_EQ(cipher.size(), size + classroom::kCipherOverhead);
    if (size > 8) {
      EXPECT_EQ(cipher.find(std::string(8, 'a')), std::string::npos);
    }
    EXPECT_EQ(classroom::DecryptQMCNCString(cipher), text);
  }
  classroom::CipherKey key{};
  // Filled beforehand to show that a refused text leaves the output as it was.
  std::string cipher = "untouched";
  EXPECT_FALSE(classroom::EncryptQMCNCStringReturnKey(std::string(1021, 'a'), key, cipher));
  EXPECT_EQ(cipher, "untouched");
  EXPECT_FALSE(classroom::DecryptQMCNCString("abc"));
}

// Each field is preceded by its length in bytes, as three decimal digits, and the fixed word QMASM
// closes the text. 张三 is two characters but six bytes, hence 006.
TEST(ClassroomLogin, CredentialTextAndCaps) {
  struct Case {
    std::string user, password, text;
  } cases[] = {
      {"alice", "secret", "005alice006secretQMASM"},
      {"alice", "", "005alice000QMASM"},
      {"", "", "000000QMASM"},
      {"张三", "pw", "006张三002pwQMASM"},
  };
  for (const Case& c : cases) EXPECT_EQ(classroom::LoginCredentials({c.user, c.password, ""}), c.text) << c.user;
  // Capped at 255 bytes, never inside a character.
  const std::string longAscii(300, 'u');
  EXPECT_EQ(classroom::CapLoginField(longAscii), std::string(255, 'u'));
  std::string longChinese;
  for (int i = 0; i < 100; ++i) longChinese += "张";
  EXPECT_EQ(classroom::CapLoginField(longChinese).size(), 255u);  // 85 characters of 3 bytes
  // One byte plus 84 characters of 3 bytes is 253; the 85th would end at 256, so it is dropped
  // whole.
  EXPECT_EQ(classroom::CapLoginField("u" + longChinese).size(), 253u);
  const std::string text = classroom::LoginCredentials({longAscii, longAscii, ""});
  EXPECT_EQ(text.substr(0, 3), "255");
  EXPECT_LE(text.size() + classroom::kCipherOverhead, classroom::kMaxCipherBytes);
}

}  // namespace
