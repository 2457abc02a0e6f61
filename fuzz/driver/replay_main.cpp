// Stand-in for libFuzzer in builds without it: feeds every file of the seed corpus to the
// target, then a fixed number of deterministic mutations of those seeds (bit flips, byte
// inserts and deletes, truncations, splices). A crash or sanitizer report fails the test.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Defined by the fuzz target linked with this driver. Every target uses this one name, so each
// needs a program of its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> ReadCorpus(const std::filesystem::path& dir) {
  std::vector<Bytes> seeds;
  std::error_code ec;
  // The error code overload makes a missing folder count as no seeds instead of throwing.
  if (std::filesystem::is_directory(dir, ec)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // Mutate takes a remainder by the number of seeds, so the list must never be empty; one empty
  // input stands in.
  if (seeds.empty()) seeds.push_back({});
  return seeds;
}

// Applies one to eight edits in a row to a copy of a random seed. Edits that need a byte are
// skipped while the copy is empty, but inserts and splices can make it grow again.
Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937& rng) {
  Bytes b = seeds[rng() % seeds.size()];
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 6) {
      case 0:
        if (!b.empty()) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        b.insert(b.begin() + static_cast<long>(b.empty() ? 0 : rng() % (b.size() + 1)),
                 static_cast<uint8_t>(rng()));
        break;
      case 2:
        if (!b.empty()) b.erase(b.begin() + static_cast<long>(rng() % b.size()));
        break;
      case 3:
        // The new size is at most one less than the old, so this always shortens.
        if (!b.empty()) b.resize(rng() % b.size());
        break;
      case 4: {
        const Bytes& other = seeds[rng() % seeds.size()];
        if (!other.empty()) {
          size_t from = rng() % other.size();
          // Keeps the piece inside the other seed: with 10 bytes and from = 7, the length is 1 to
          // 3.
          size_t len = 1 + rng() % (other.size() - from);
          size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
          b.insert(b.begin() + static_cast<long>(at), other.begin() + static_cast<long>(from),
                   other.begin() + static_cast<long>(from + len));
        }
        break;
      }
      default: {
        static const uint8_t interesting[] = {0,   0xff, '"', '\\', '\r', '\n', '[', ']',
                                              '{', '}',  '-', '9',  0x80, 0xc3, 0xed};
        if (!b.empty()) b[rng() % b.size()] = interesting[rng() % sizeof(interesting)];
        break;
      }
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Bytes> seeds = ReadCorpus(argc > 1 ? argv[1] : "");
  const char* runs_env = std::getenv("TESS_FUZZ_RUNS");
  // Text that is not a number gives 0, which leaves only the unchanged seeds to run.
  const long runs = runs_env ? std::atol(runs_env) : 4000;
  for (const Bytes& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  // The fixed seed repeats the same inputs for the same seed list, and a higher run count only
  // adds new ones after them.
  std::mt19937 rng(12345);
  for (long i = 0; i < runs; ++i) {
    const Bytes b = Mutate(seeds, rng);
    LLVMFuzzerTestOneInput(b.data(), b.size());
  }
  std::printf("%zu seeds, %ld mutations: no crash\n", seeds.size(), runs);
  return 0;
}
