// Lookups of element ids ("path1234") in the string-object hash table against
// std::unordered_map over the same keys: tables of 10,000 and 100,000
// elements, hits (ids in the table) and misses (ids of the same shape that
// are not).
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "common/KxCommon/KxGenerics.Collections.h"

using namespace System;

namespace {

class TElement : public TObject {};

String ElementId(int n) { return u"path" + IntToStr(n); }

// Ids 0..count-1 are in the table; count..2*count-1 are misses. Both are
// visited in a scrambled order so that the walk does not follow the slots.
struct TFixture {
  explicit TFixture(int count) : elements(std::size_t(count)) {
    for (int i = 0; i < count; ++i) {
      hits.push_back(ElementId(int((uint64_t(i) * 7919) % uint64_t(count))));
      misses.push_back(ElementId(count + i));
    }
  }
  std::vector<TElement> elements;  // never moved: sized once
  std::vector<String> hits;
  std::vector<String> misses;
};

const std::vector<String>& Keys(const TFixture& fixture, bool hit) { return hit ? fixture.hits : fixture.misses; }

void KxTableLookup(benchmark::State& state) {
  const int count = int(state.range(0));
  const bool hit = state.range(1) != 0;
  TFixture fixture(count);
  Kx::TKxStringObjectHashTable<TElement> table;
  for (int i = 0; i < count; ++i) table.Add(ElementId(i), &fixture.elements[std::size_t(i)]);
  const auto& keys = Keys(fixture, hit);
  std::size_t next = 0;
  for (auto _ : state) {
    TElement* element = nullptr;
    benchmark::DoNotOptimize(table.TryGetValue(keys[next], element));
    benchmark::DoNotOptimize(element);
    if (++next == keys.size()) next = 0;
  }
}

void UnorderedMapLookup(benchmark::State& state) {
  const int count = int(state.range(0));
  const bool hit = state.range(1) != 0;
  TFixture fixture(count);
  std::unordered_map<String, TElement*> map;
  for (int i = 0; i < count; ++i) map.emplace(ElementId(i), &fixture.elements[std::size_t(i)]);
  const auto& keys = Keys(fixture, hit);
  std::size_t next = 0;
  for (auto _ : state) {
    auto it = map.find(keys[next]);
    TElement* element = it == map.end() ? nullptr : it->second;
    benchmark::DoNotOptimize(element);
    if (++next == keys.size()) next = 0;
  }
}

// Arguments: table size, 1 for hits or 0 for misses.
BENCHMARK(KxTableLookup)->ArgsProduct({{10000, 100000}, {1, 0}});
BENCHMARK(UnorderedMapLookup)->ArgsProduct({{10000, 100000}, {1, 0}});

}  // namespace
