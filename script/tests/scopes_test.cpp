// The identifier table of a scope: lookups ignoring case, the first of two
// equal names kept, and emptied for reuse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script/scopes.h"

using namespace korv;

namespace {

std::vector<std::unique_ptr<tident>> named(const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<tident>> ids;
    for (const std::string& name : names) {
        ids.push_back(std::make_unique<tident>());
        ids.back()->name = name;
    }
    return ids;
}

} // namespace

TEST(SailScopes, IdentifiersAreFoundByAnySpellingThroughGrowthAndReuse) {
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back("Var" + std::to_string(i));
    names.push_back("Bas\xe9");
    names.push_back("VAR7"); // the same name as Var7 in other case: Var7 stays
    const auto ids = named(names);
    tidenttable table;
    EXPECT_EQ(table.find("var1"), nullptr);
    for (int round = 0; round < 2; ++round) {
        for (const auto& id : ids) table.add(id.get());
        for (int i = 0; i < 1000; ++i) EXPECT_EQ(table.find("vAR" + std::to_string(i)), ids[i].get()) << i;
        EXPECT_EQ(table.find("BAS\xc9"), ids[1000].get()); // the accented capital of our own table
        EXPECT_EQ(table.find("Var7"), ids[7].get());
        EXPECT_EQ(table.find("Var1000"), nullptr);
        EXPECT_EQ(table.find("Var"), nullptr);
        table.clear();
        EXPECT_EQ(table.find("var1"), nullptr);
        EXPECT_EQ(table.find("bas\xe9"), nullptr);
    }
}
