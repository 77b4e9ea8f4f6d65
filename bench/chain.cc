// The speed limit of the worst single word 「N R 組み合わせ」: the same
// dependent chain of R Extended multiplications and divisions,
// c := (c × a) ÷ b, written as plain C++ over Extended with nothing else
// around it.
//
//   teku_chain N R
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "values/extended.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s N R\n", argv[0]);
    return 2;
  }
  int32_t a = static_cast<int32_t>(std::atol(argv[1]));
  int32_t b = static_cast<int32_t>(std::atol(argv[2]));
  teku::Extended c = 1;
  for (int32_t i = b; i > 0; --i) {
    c = (c * a) / b;
    --a;
    --b;
  }
  std::printf("%.10e\n", static_cast<double>(c));
  return 0;
}
