// Script values: views, text forms, ordering, equality, lists and sets.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "script/value.h"

using namespace korv;

namespace {

// Owns a value for the length of a test.
struct V {
    tvar v;
    V() = default;
    explicit V(int32_t n) { set_var_int(v, n); }
    explicit V(double d) { set_var_real(v, d); }
    explicit V(const char* s) { set_var_text(v, s); }
    V(std::initializer_list<V> items) {
        set_var_empty_list(v);
        for (const V& i : items) list_append_var(v, i.v);
    }
    V(const V& o) { copy_var_without_finalizing(v, o.v); }
    ~V() { finalize_var(v); }
    std::string text() const { return var_to_string(v); }
};

} // namespace

TEST(SailValue, IntegerView) {
    EXPECT_EQ(var_to_int(V(2.5).v), 2);
    EXPECT_EQ(var_to_int(V(3.5).v), 4);
    EXPECT_EQ(var_to_int(V(-2.5).v), -2);
    EXPECT_EQ(var_to_int(V("12").v), 2);
    EXPECT_EQ(var_to_int(V({V(7), V(8), V(9)}).v), 3);
    EXPECT_EQ(var_to_int(V().v), 0);
    EXPECT_EQ(var_to_int(V(1e300).v), 0); // beyond any integer: no undefined conversion
    EXPECT_EQ(var_to_int(V(4294967301.0).v), 5); // the low 32 bits
}

TEST(SailValue, Truth) {
    EXPECT_FALSE(var_to_bool(V("").v));
    EXPECT_FALSE(var_to_bool(V({}).v));
    EXPECT_FALSE(var_to_bool(V(0.0).v));
    EXPECT_TRUE(var_to_bool(V(0.4).v)); // truth of a real is "not 0.0"
    EXPECT_TRUE(var_to_bool(V(" ").v));
    EXPECT_TRUE(var_to_bool(V({V(0)}).v));
    EXPECT_FALSE(var_to_bool(V().v));
}

TEST(SailValue, TextForms) {
    EXPECT_EQ(V(2.0).text(), "2.0");
    EXPECT_EQ(V(0.5).text(), "0.5");
    EXPECT_EQ(V(-0.25).text(), "-0.25");
    EXPECT_EQ(V(1e20).text(), "1E20.0");
    EXPECT_EQ(V(123456789012345.0).text(), "123456789012345.0");
    EXPECT_EQ(V(1234567890123456.0).text(), "1.23456789012346E15");
    EXPECT_EQ(V(0.00001).text(), "0.00001");
    EXPECT_EQ(V(1.0 / 3).text(), "0.333333333333333");
    EXPECT_EQ(V({V("a"), V(1), V({V(2.5)})}).text(), "[a,1,[2.5]]");
    EXPECT_EQ(V({}).text(), "[]");
    EXPECT_EQ(V().text(), "");
    const std::pair<int8_t, const char*> refs[] = {
        {area_kv, "KV: 12"}, {area_global, "GLOBAL: 12"}, {area_export, "EXPORT: 12"},
        {area_module, "MODULE: 12"}, {0, "VAR[0]: 12"}, {2, "VAR[2]: 12"}};
    for (auto& [area, text] : refs) {
        V r;
        set_var_ref(r.v, area, 12);
        EXPECT_EQ(r.text(), text);
    }
}

TEST(SailValue, Ordering) {
    EXPECT_LT(compare_vars(V({V(1), V(2)}).v, V({V(1), V(3)}).v), 0);
    EXPECT_LT(compare_vars(V({V(5)}).v, V({V(1), V(1)}).v), 0);
    EXPECT_LT(compare_vars(V("abc").v, V("abd").v), 0);
    EXPECT_LT(compare_vars(V("ab").v, V("abc").v), 0);
    EXPECT_LT(compare_vars(V("B").v, V("a").v), 0);
    EXPECT_GT(compare_vars(V("\xe9").v, V("z").v), 0); // unsigned bytes
    EXPECT_EQ(compare_vars(V(1).v, V(1.0).v), 0);
    EXPECT_LT(compare_vars(V(1).v, V(1.5).v), 0);
    // Elements of kinds that do not compare are ordered by kind, never read as the wrong kind.
    EXPECT_LT(compare_vars(V({V(9)}).v, V({V("a")}).v), 0);
    V g, l;
    set_var_ref(g.v, area_global, 5);
    set_var_ref(l.v, 0, 1);
    EXPECT_LT(compare_vars(g.v, l.v), 0);
    EXPECT_TRUE(kinds_comparable(vk_int, vk_real));
    EXPECT_FALSE(kinds_comparable(vk_string, vk_int));
}

TEST(SailValue, StrictEquality) {
    EXPECT_FALSE(equal_vars(V(1).v, V(1.0).v));
    EXPECT_TRUE(equal_vars(V().v, V().v));
    EXPECT_TRUE(equal_vars(V({V("a"), V({V(1)})}).v, V({V("a"), V({V(1)})}).v));
    EXPECT_FALSE(equal_vars(V({V(1)}).v, V({V(1), V(1)}).v));
    EXPECT_TRUE(var_in_list(V(2).v, V({V(1), V(2)}).v));
    EXPECT_TRUE(var_in_list(V(5).v, V(5).v));
    EXPECT_FALSE(var_in_list(V(5).v, V(5.0).v));
}

TEST(SailValue, SetOperations) {
    struct Case {
        void (*op)(tvar&, tvar&);
        V left, right;
        const char* result;
    };
    Case cases[] = {
        {list_union, V({V(1), V(2), V(2)}), V({V(2), V(3)}), "[1,2,3]"},
        {list_intersection, V({V(1), V(2), V(2), V(3)}), V({V(2), V(3), V(4)}), "[2,3]"},
        {list_difference, V({V(1), V(2), V(1), V(3)}), V({V(3)}), "[1,2]"},
        {list_intersection, V({V(1), V(2)}), V(2), "[2]"},
        {list_union, V(4), V(), "[4]"},
    };
    for (Case& c : cases) {
        c.op(c.left.v, c.right.v);
        EXPECT_EQ(c.right.text(), c.result);
    }
}

TEST(SailValue, MakeListAndJoins) {
    V five(5);
    var_make_list(five.v);
    EXPECT_EQ(five.text(), "[5]");
    V none;
    var_make_list(none.v);
    EXPECT_EQ(none.text(), "[]");
    V a({V(1)}), b(2);
    list_join_front(a.v, b.v);
    EXPECT_EQ(a.text(), "[2,1]");
    EXPECT_EQ(b.text(), "[]");
    V c({V(1)}), d({V(2), V(3)});
    list_join_back(c.v, d.v);
    EXPECT_EQ(c.text(), "[1,2,3]");
    EXPECT_EQ(var_to_int(c.v), 3);
    V l;
    list_push_int(l.v, 2);
    list_append_int(l.v, 3);
    list_append_int(l.v, 4);
    list_push_int(l.v, 1);
    EXPECT_EQ(l.text(), "[1,2,3,4]");
}

// A block limit refuses a list or a string that would outgrow it, as a
// failing allocator does; without one the same values grow on.
TEST(SailValue, BlockLimitRefusesGrowthAsOutOfMemory) {
    V list({V(1)}), text("ab");
    auto double_list = [&list] {
        V copy(list);
        list_join_back(list.v, copy.v);
    };
    auto double_text = [&text] {
        const std::string t = text.text();
        string_append(text.v, t.data(), static_cast<int32_t>(t.size()));
    };
    set_value_block_limit(4096);
    EXPECT_THROW(for (int i = 0; i < 20; ++i) double_list(), Error);
    EXPECT_THROW(for (int i = 0; i < 20; ++i) double_text(), Error);
    const int32_t most = static_cast<int32_t>(4096 / sizeof(tvar)); // a power of 2
    EXPECT_EQ(var_to_int(list.v), most);
    EXPECT_EQ(text.text().size(), 4096u);
    set_value_block_limit(0);
    double_list();
    double_text();
    EXPECT_EQ(var_to_int(list.v), 2 * most);
    EXPECT_EQ(text.text().size(), 8192u);
}

TEST(SailValue, DeepCopyOutlivesSource) {
    V copy;
    {
        V source({V({V(1), V("x")}), V({V(2.5)})});
        copy_var(copy.v, source.v);
    }
    EXPECT_EQ(copy.text(), "[[1,x],[2.5]]");
    // Copying an element of a list over the list itself.
    V nested({V({V(7)})});
    copy_var(nested.v, list_items(nested.v)[0]);
    EXPECT_EQ(nested.text(), "[7]");
}

TEST(SailValue, CountedStrings) {
    tdatstr* a = datstr_from_string("ab");
    a = datstr_concat(a, datstr_from_int(-12));
    EXPECT_EQ(datstr_to_string(a), "ab-12");
    tdatstr* b = datstr_copy(a);
    EXPECT_TRUE(datstr_equal(a, b));
    tdatstr* e = new_datstr();
    EXPECT_EQ(e->len, 0);
    EXPECT_EQ(e->bytes, nullptr);
    std::string with_nul("a\0b", 3);
    tdatstr* n = datstr_from_string(with_nul);
    EXPECT_EQ(datstr_to_string(n), with_nul);
    datstr_free(a);
    datstr_free(b);
    datstr_free(e);
    datstr_free(n);
    EXPECT_EQ(a, nullptr);
}

TEST(SailValue, DeeplyNestedListsFailCleanly) {
    V deep(1);
    for (int i = 0; i < 5000; ++i) var_wrap_in_list(deep.v);
    tvar copy;
    EXPECT_THROW(copy_var(copy, deep.v), korv::Error);
    EXPECT_EQ(copy.kind, vk_none); // a failed copy leaves the target as it was
    EXPECT_THROW(var_to_string(deep.v), korv::Error);
    EXPECT_THROW(equal_vars(deep.v, deep.v), korv::Error);
    V shallow(2);
    for (int i = 0; i < 500; ++i) var_wrap_in_list(shallow.v);
    V copy2(shallow);
    EXPECT_TRUE(equal_vars(copy2.v, shallow.v));
    // Releasing needs no depth limit (the V destructors release 5000 levels).
}

TEST(SailValue, CopiesShareUntilChanged) {
    V a({V(1), V("s")});
    V b(a), c(a);
    list_append_int(b.v, 2); // the holder that sees every element grows in place
    list_append_int(c.v, 3); // c no longer sees them all: it takes its own copy
    list_push_int(a.v, 0);
    EXPECT_EQ(a.text(), "[0,1,s]");
    EXPECT_EQ(b.text(), "[1,s,2]");
    EXPECT_EQ(c.text(), "[1,s,3]");
    V d(b);
    list_pop_front(d.v);
    list_pop_front(b.v);
    list_pop_front(b.v);
    EXPECT_EQ(d.text(), "[s,2]");
    EXPECT_EQ(b.text(), "[2]");
    V e(d), f({V(9)});
    list_join_front(e.v, f.v); // [9] before e
    list_join_back(d.v, d.v);  // joining a list with itself leaves it
    EXPECT_EQ(e.text(), "[9,s,2]");
    EXPECT_EQ(d.text(), "[s,2]");
    EXPECT_EQ(f.text(), "[]");
    V g(e);
    list_join_back(g.v, e.v); // both share one storage
    EXPECT_EQ(g.text(), "[9,s,2,9,s,2]");
    EXPECT_EQ(e.text(), "[]");
    EXPECT_EQ(var_to_int(g.v), 6);
}

TEST(SailValue, WalkingACopyViewsTheElementsInPlace) {
    // Taking the first element off a copy (as `for … in` walks its copy)
    // leaves the other holders as they are and copies no element.
    V a({V(1), V("s"), V({V(2)}), V(3)});
    V walk(a);
    list_pop_front(walk.v);
    EXPECT_EQ(walk.text(), "[s,[2],3]");
    EXPECT_EQ(list_items(walk.v), list_items(a.v) + 1);
    V inner(walk);
    list_pop_front(inner.v); // a view of a view sees the same block
    EXPECT_EQ(list_items(inner.v), list_items(a.v) + 2);
    list_pop_front(walk.v); // alone on its view: on by one in place
    EXPECT_EQ(list_items(walk.v), list_items(a.v) + 2);
    list_append_int(a.v, 4); // the holder that sees every element grows in place
    list_append_int(walk.v, 5); // a view takes a storage of its own to change
    list_push_int(inner.v, 0);
    finalize_var(a.v); // the views keep the elements alive
    EXPECT_EQ(walk.text(), "[[2],3,5]");
    EXPECT_EQ(inner.text(), "[0,[2],3]");
    V rest(inner);
    list_pop_front(rest.v);
    list_pop_front(rest.v);
    V last(rest);
    list_pop_front(last.v);
    list_pop_front(rest.v);
    EXPECT_EQ(last.text(), "[]");
    EXPECT_EQ(rest.text(), "[]");
    EXPECT_EQ(inner.text(), "[0,[2],3]");
}

TEST(SailValue, StringCopiesShareUntilChanged) {
    V a("ab");
    V b(a), c(a);
    string_append(b.v, "cd", 2); // sees every byte: grows in place
    string_append(c.v, "x", 1);  // no longer sees them all: its own copy
    string_append(a.v, "", 0);
    EXPECT_EQ(a.text(), "ab");
    EXPECT_EQ(b.text(), "abcd");
    EXPECT_EQ(c.text(), "abx");
    EXPECT_FALSE(equal_vars(a.v, b.v));
    EXPECT_EQ(compare_vars(a.v, b.v), -1);
    EXPECT_EQ(var_to_int(b.v), 4);
    V d(b);
    string_append(b.v, "e", 1);
    string_append(d.v, "f", 1); // d's view is shorter than b's now
    EXPECT_EQ(b.text(), "abcde");
    EXPECT_EQ(d.text(), "abcdf");
    V self(a);
    string_append(self.v, string_bytes(self.v), self.v.small); // appends itself
    EXPECT_EQ(self.text(), "abab");
    EXPECT_EQ(a.text(), "ab");
    string_append(self.v, string_bytes(self.v), self.v.small); // alone, so it may move
    EXPECT_EQ(self.text(), "abababab");
    tdatstr* own = var_to_datstr(d.v);
    EXPECT_EQ(datstr_to_string(own), "abcdf");
    datstr_free(own);
}

TEST(SailValue, CopyDepthFollowsTheElementsSeen) {
    // 1,001 levels cannot be copied; the same storage seen without the deep
    // element can, also after the deep element has left the list.
    auto wrap = [](V& d, int levels) {
        for (int i = 0; i < levels; ++i) var_wrap_in_list(d.v);
    };
    V short_view({V(1)});
    V long_view(short_view);
    V d(1), d2(1), exact(1);
    wrap(d, 1001);
    wrap(d2, 1001);
    wrap(exact, 1000);
    list_push_back_moved(long_view.v, d.v);
    V copy;
    EXPECT_THROW(copy_var(copy.v, long_view.v), korv::Error);
    copy_var(copy.v, short_view.v);
    EXPECT_EQ(copy.text(), "[1]");
    V front({});
    list_push_back_moved(front.v, d2.v);
    list_append_int(front.v, 5);
    EXPECT_THROW(copy_var(copy.v, front.v), korv::Error);
    list_pop_front(front.v);
    copy_var(copy.v, front.v);
    EXPECT_EQ(copy.text(), "[5]");
    copy_var(copy.v, exact.v); // 1,000 levels still copy
    EXPECT_TRUE(equal_vars(copy.v, exact.v));
}

TEST(SailValue, ListHoldingACopyOfItself) {
    // Appending a list's own copy (at any depth) to a list that shares its
    // storage must not make the storage hold itself: the sanitizer build
    // reports the storage as leaked if it does.
    V a({V(1)});
    V b(a), c(a), wrapped({a}), twice({V({a})});
    list_push_back_moved(b.v, wrapped.v);
    list_join_back(c.v, twice.v);
    EXPECT_EQ(a.text(), "[1]");
    EXPECT_EQ(b.text(), "[1,[[1]]]");
    EXPECT_EQ(c.text(), "[1,[[1]]]");
    V d(a), e(a);
    list_join_back(d.v, e.v); // the elements of a list's own storage
    EXPECT_EQ(d.text(), "[1,1]");
}
