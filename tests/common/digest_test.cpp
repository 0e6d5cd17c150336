// Digests against published SHA-256 vectors (FIPS 180-2), in memory and from files, and hex.
#include "common/digest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace Kelmir;

struct Vector {
    std::string message;
    const char* digest;
};

// Both digest tests walk this table, so a new row is checked in memory and from a file. The third
// message is 56 bytes: with SHA-256's one padding byte and 8 length bytes that makes 65, so it
// spills into a second 64-byte block.
const Vector Vectors[] = {
    // clang-format off
    {"",                                                         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc",                                                      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    // More than one read block of a file.
    {std::string(1000000, 'a'),                                  "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    // clang-format on
};

TEST(Digest, Sha256OfKnownMessages) {
    for (const Vector& v : Vectors) EXPECT_EQ(Digest::Sha256Hex(v.message), v.digest) << v.message.size();
}

TEST(Digest, Sha256OfFilesMatchesTheInMemoryDigest) {
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("digest_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    for (const Vector& v : Vectors) {
        const auto file = dir / "message.bin";
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the digest reads them. Truncating drops the previous row's message.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << v.message;
        EXPECT_EQ(Digest::FileSha256Hex(file), v.digest) << v.message.size();
    }
    // Failure gives empty text, distinct from an empty file, whose digest is the table's first
    // row.
    EXPECT_EQ(Digest::FileSha256Hex(dir / "missing.bin"), "");
    EXPECT_EQ(Digest::FileSha256Hex(dir), "");  // a folder is not a file to read
    std::filesystem::remove_all(dir);
}

TEST(Digest, HexOfBytes) {
    // Small values check the padding: 0x0f must give "0f", so five bytes make ten digits.
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff, 0x5c};
    EXPECT_EQ(Digest::HexText(bytes, sizeof bytes), "000fa0ff5c");
    EXPECT_EQ(Digest::HexText(bytes, 0), "");
}

}  // namespace
