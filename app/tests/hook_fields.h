/*
 * Turns a struct of hooks into a list of set-or-empty flags without reflection, then checks those
 * flags against names written out by the test. The member count comes first, at compile time, by
 * trying longer and longer brace initialisers on the type; that count picks the structured binding
 * that opens the object. Hooks() pairs the flags with the names, and ExpectHooksSet() compares the
 * empty ones with the agreed exceptions, in both directions. Names and flags are matched by
 * position alone, so the name list has to follow the declaration order.
 */
#pragma once
// The members of a hook struct (an aggregate of std::function members and plain
// pointers, as the links and ports structs are), visited in declaration order with
// whether each is set: a hook left empty does nothing when its controller calls it.
// Test support: the hooks tests name each struct's members and check that the
// assembled program (and the library) set every one but the listed exceptions.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn::test {

namespace hook_fields_detail {

// Converts to any member type: counts the members of an aggregate.
struct AnyMember {
  // Declared without a body because it is used just inside a requires expression, where nothing is
  // evaluated. The compiler needs the signature to decide whether a conversion exists; running it
  // would fail at link time.
  template <class T>
  operator T() const;
};

// Tells whether T accepts as many brace initialisers as the pack has indices. Aggregate
// initialisation lets trailing members go without one, so a struct of three members answers true
// for one, two and three and false for four. A true answer is therefore a lower bound on the
// member count, not the count itself.
template <class T, std::size_t... I>
constexpr bool BracedWith(std::index_sequence<I...>) {
  // The comma expression throws the index away and leaves one AnyMember per index: for 0, 1, 2 the
  // test is T{AnyMember{}, AnyMember{}, AnyMember{}}. Since T is a template parameter, a list that
  // does not fit makes the requires expression false instead of stopping the build.
  return requires { T{((void)I, AnyMember{})...}; };
}

// Climbs from N = 0 and stops at the first length that T refuses. With three members, lengths 1, 2
// and 3 fit, so the recursion reaches N = 3; length 4 does not fit and 3 is returned. An empty
// struct refuses even a single initialiser and gives 0.
template <class T, std::size_t N = 0>
constexpr std::size_t MemberCount() {
  // Bounds the recursion. A struct of 32 members still gets its exact count, since N = 32 goes on
  // to try 33 initialisers and fails; one of 33 or more ends here with 33, which the static_assert
  // in HooksSet rejects.
  if constexpr (N > 32) {
    return N;
  } else if constexpr (BracedWith<T>(std::make_index_sequence<N + 1>{})) {
    return MemberCount<T, N + 1>();
  } else {
    return N;
  }
}

// Reads the hook without calling it. M is deduced without the const of the reference, so a pointer
// member inside a const struct still takes the pointer branch.
template <class M>
bool IsSet(const M& m) {
  // The conversion of std::function to bool is true when it holds a target. It is explicit, so
  // returning the member without the static_cast would not compile.
  if constexpr (std::is_pointer_v<M>)
    return m != nullptr;
  else
    return static_cast<bool>(m);
}

}  // namespace hook_fields_detail

template <class T>
inline constexpr std::size_t kHookCount = hook_fields_detail::MemberCount<T>();

// Whether each member of `s` is set, in declaration order.
template <class T>
std::vector<bool> HooksSet(const T& s) {
  using hook_fields_detail::IsSet;
  constexpr std::size_t n = kHookCount<T>;
  // Stops the build for a count that has no branch below. To accept larger structs, the limit in
  // MemberCount, this bound and the chain of branches have to grow together.
  static_assert(n >= 1 && n <= 32, "not an aggregate of hooks, or too many members");
  // A structured binding must name exactly as many variables as the struct has members, hence one
  // branch per count. Because n depends on T, the branches not taken are discarded uninstantiated;
  // with a plain if, their mismatched bindings would be errors.
  if constexpr (n == 1) {
    // Binds by reference, so the std::function members are not copied. The names follow
    // declaration order: m0 is the first member, and its flag becomes element 0 of the result.
    const auto& [m0] = s;
    // The braces select the initializer_list constructor of std::vector<bool>, so a set hook gives
    // one element that is true rather than a vector sized by the value.
    return {IsSet(m0)};
  } else if constexpr (n == 2) {
    const auto& [m0, m1] = s;
    return {IsSet(m0), IsSet(m1)};
  } else if constexpr (n == 3) {
    const auto& [m0, m1, m2] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2)};
  } else if constexpr (n == 4) {
    const auto& [m0, m1, m2, m3] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3)};
  } else if constexpr (n == 5) {
    const auto& [m0, m1, m2, m3, m4] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4)};
  } else if constexpr (n == 6) {
    const auto& [m0, m1, m2, m3, m4, m5] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5)};
  } else if constexpr (n == 7) {
    const auto& [m0, m1, m2, m3, m4, m5, m6] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6)};
  } else if constexpr (n == 8) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7)};
  } else if constexpr (n == 9) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8)};
  } else if constexpr (n == 10) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9)};
  } else if constexpr (n == 11) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10)};
  } else if constexpr (n == 12) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11)};
  } else if constexpr (n == 13) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12)};
  } else if constexpr (n == 14) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13)};
  } else if constexpr (n == 15) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14)};
  } else if constexpr (n == 16) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15)};
  } else if constexpr (n == 17) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16)};
  } else if constexpr (n == 18) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17)};
  } else if constexpr (n == 19) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18)};
  } else if constexpr (n == 20) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19)};
  } else if constexpr (n == 21) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20)};
  } else if constexpr (n == 22) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21)};
  } else if constexpr (n == 23) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22)};
  } else if constexpr (n == 24) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23)};
  } else if constexpr (n == 25) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23), IsSet(m24)};
  } else if constexpr (n == 26) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23), IsSet(m24), IsSet(m25)};
  } else if constexpr (n == 27) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23), IsSet(m24), IsSet(m25), IsSet(m26)};
  } else if constexpr (n == 28) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23), IsSet(m24), IsSet(m25), IsSet(m26), IsSet(m27)};
  } else if constexpr (n == 29) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23), IsSet(m24), IsSet(m25), IsSet(m26), IsSet(m27), IsSet(m28)};
  } else if constexpr (n == 30) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23), IsSet(m24), IsSet(m25), IsSet(m26), IsSet(m27), IsSet(m28), IsSet(m29)};
  } else if constexpr (n == 31) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23), IsSet(m24), IsSet(m25), IsSet(m26), IsSet(m27), IsSet(m28), IsSet(m29), IsSet(m30)};
  } else if constexpr (n == 32) {
    const auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31] = s;
    return {IsSet(m0), IsSet(m1), IsSet(m2), IsSet(m3), IsSet(m4), IsSet(m5), IsSet(m6), IsSet(m7), IsSet(m8), IsSet(m9), IsSet(m10), IsSet(m11), IsSet(m12), IsSet(m13), IsSet(m14), IsSet(m15), IsSet(m16), IsSet(m17), IsSet(m18), IsSet(m19), IsSet(m20), IsSet(m21), IsSet(m22), IsSet(m23), IsSet(m24), IsSet(m25), IsSet(m26), IsSet(m27), IsSet(m28), IsSet(m29), IsSet(m30), IsSet(m31)};
  } else {
    // Chosen for a count of 0 or 33, when the static_assert has already failed the build.
    return {};
  }
}

// The members of a hook struct by name (in declaration order) and which of them the
// program leaves empty on purpose, each with its reason.
struct HookStruct {
  std::string name;
  // Written by hand in the test. Swapping two entries keeps the size right and passes the length
  // check, but puts the blame for an empty hook on the wrong member.
  std::vector<std::string> members;
  std::vector<bool> set;
};

// Takes a snapshot: a hook assigned to s after this call still counts as empty, so the wiring must
// be finished before. A name list of the wrong length gets through here and is caught by
// ExpectHooksSet.
template <class T>
HookStruct Hooks(const std::string& name, std::vector<std::string> members, const T& s) {
  return HookStruct{name, std::move(members), HooksSet(s)};
}

// Fails for each hook left empty ("Struct::member"; a window hook by its name, false
// when not overridden) that is not left empty on purpose, for an
// exception that is set, and for a struct whose members the list does not name.
inline void ExpectHooksSet(const std::string& where, const std::vector<HookStruct>& structs,
                           const std::map<std::string, bool>& windowHooks,
                           const std::map<std::string, std::string>& leftEmpty) {
  // Collected first and judged afterwards, because both loops at the end need the full set. A
  // std::set merges equal names and lists the failures in sorted order.
  std::set<std::string> empty;
  for (const HookStruct& h : structs) {
    // Guards the indexing below: with fewer names than flags, members[i] would run past the end.
    // ASSERT_EQ returns from this function, so after a mismatch the remaining structs and the
    // exceptions go unchecked.
    ASSERT_EQ(h.members.size(), h.set.size()) << h.name << ": name each of its members here";
    // For a struct named "Links" with members {"a", "b"} and flags {true, false}, the loop adds
    // "Links::b".
    for (std::size_t i = 0; i < h.set.size(); ++i)
      if (!h.set[i]) empty.insert(h.name + "::" + h.members[i]);
  }
  // Window hooks get no struct prefix, so an exception for one is written as the bare name.
  for (const auto& [name, overridden] : windowHooks)
    if (!overridden) empty.insert(name);
  for (const std::string& name : empty)
    if (!leftEmpty.count(name))
      ADD_FAILURE() << name << " is never set in " << where << ": its caller does nothing";
  // Keeps the exceptions from going stale. A misspelt exception fails here as well, since its name
  // matches no empty hook, even though the message then speaks of a hook that is set.
  for (const auto& [name, reason] : leftEmpty)
    EXPECT_TRUE(empty.count(name)) << name << " is set now: take it off the exceptions (" << reason << ")";
}

}  // namespace vorn::test
