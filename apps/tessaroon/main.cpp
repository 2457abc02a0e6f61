#include "engine/runtime/Runtime.h"

int main() {
  engine::Runtime rt;
  rt.Run(1);
  return 0;
}
