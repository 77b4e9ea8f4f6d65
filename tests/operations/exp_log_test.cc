// Tests of the exp_log words; filled in with the family.
#include <gtest/gtest.h>
