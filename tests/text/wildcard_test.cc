#include "text/wildcard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skerrow {
namespace {

TEST(WildcardMatches, MatchesAsAShellMatchesAComponent) {
  struct Case {
    std::string pattern;
    std::string name;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"*.log", "123026.log", true},
      {"*.log", "123026.log.0", false},
      {"*.log*", "enigma-bbs.log.0", true},
      {"node?.log", "node1.log", true},
      {"node?.log", "node10.log", false},
      {"node*.log", "node10.log", true},
      {"12[0-3]?26.log", "123126.log", true},
      {"12[0-3]?26.log", "124126.log", false},
      {"[!a]*", "b", true},
      {"[!a]*", "a", false},
      {"[^a]*", "a", false},
      {"[]]", "]", true},    // a ']' first in a set is one of its characters
      {"[a-]", "-", true},   // and a '-' last
      {"[ab", "[ab", true},  // a '[' that nothing closes stands for itself
      {"[ab", "a", false},
      {"*", ".hidden", false},  // a name of a dot only where the pattern has one
      {".*", ".hidden", true},
      {"*", "", true},
      {"?", "", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"B?cher",
       "B\xc3\xbc"
       "cher",
       true},  // one character, two bytes
      {"b[\xc3\xbc]cher",
       "b\xc3\xbc"
       "cher",
       true},
      {"SYSOP*.LOG", "sysop1.log", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatches(c.pattern, c.name, false), c.matches) << c.pattern << " " << c.name;
  }
  EXPECT_TRUE(WildcardMatches("SYSOP*.LOG", "sysop1.log", true));
  EXPECT_TRUE(WildcardMatches("[A-C]*", "b.log", true));
}

}  // namespace
}  // namespace skerrow
