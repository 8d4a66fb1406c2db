// Documents for drawing on several threads at once: text in several families
// and styles (installed, generic, aliased and missing ones, decorations, text
// on a path), gradients, patterns, an embedded image (decoded through a
// temporary file), clip paths and markers; and a sample of the W3C SVG 1.1
// test files (W3CSuiteFolder) when they are there, which read image files
// beside them. And the run that has several
// threads work through them at once and compares with one thread alone.
#pragma once

#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/W3CSuite.h"

namespace KxTest {

// One document: its text, or the file it is read from.
struct TThreadDrawDocument {
  std::string Name;
  std::string Text;
  std::filesystem::path File;
};

inline const char* const kThreadDrawPng =
    "data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAYAAACp8Z5+AAAAF0lEQVR4nGP4z8AAQv9hNAMyB0wTVAEALFAf4bytevoAAAAASUVORK5CYII=";

inline std::vector<TThreadDrawDocument> ThreadDrawDocuments() {
  const std::string head =
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='160' height='120' "
      "viewBox='0 0 160 120'>";
  std::vector<TThreadDrawDocument> documents{
      {"text",
       head + "<defs><path id='arc' d='M10 110 Q80 60 150 110'/></defs>"
              "<text x='4' y='16' font-family='DejaVu Sans' font-size='14'>AVAT Hg<tspan fill='blue' "
              "font-weight='bold'>bold</tspan></text>"
              "<text x='4' y='34' font-family='serif' font-style='italic' font-size='13' "
              "text-decoration='underline'>Serif italic</text>"
              "<text x='156' y='52' font-family='Arial' font-size='12' text-anchor='end' "
              "letter-spacing='1'>Arial 123</text>"
              "<text x='4' y='70' font-family='No Such Family, monospace' font-size='12' "
              "text-decoration='line-through'>mono W</text>"
              "<text x='80' y='88' font-family='FreeSerif' font-weight='bold' font-size='15' text-anchor='middle' "
              "font-variant='small-caps'>Free Caps</text>"
              "<text font-family='Liberation Sans' font-size='11' fill='green'><textPath "
              "xlink:href='#arc'>along the arc of a path</textPath></text>"
              "<text x='140' y='20' font-family='Noto Sans' font-size='12' rotate='30' writing-mode='tb'>V</text>"
              "</svg>",
       {}},
      {"paint",
       head + "<defs><linearGradient id='l' x1='0' x2='1'><stop offset='0' stop-color='red'/>"
              "<stop offset='1' stop-color='blue' stop-opacity='0.5'/></linearGradient>"
              "<radialGradient id='r' fx='0.3' fy='0.3' spreadMethod='reflect' r='0.3'><stop offset='0' "
              "stop-color='yellow'/><stop offset='1' stop-color='green'/></radialGradient>"
              "<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse' patternTransform='rotate(20)'>"
              "<rect width='5' height='5' fill='purple'/><circle cx='7' cy='7' r='2' fill='url(#l)'/></pattern>"
              "</defs>"
              "<rect x='4' y='4' width='70' height='50' fill='url(#l)' stroke='url(#r)' stroke-width='4'/>"
              "<ellipse cx='115' cy='30' rx='40' ry='25' fill='url(#r)'/>"
              "<rect x='4' y='62' width='152' height='54' fill='url(#p)' stroke='black' stroke-dasharray='6 2'/>"
              "<text x='80' y='100' font-family='sans-serif' font-size='20' text-anchor='middle' fill='url(#l)' "
              "stroke='url(#p)'>Paint</text>"
              "</svg>",
       {}},
      {"image-clip-markers",
       head +
           "<defs><clipPath id='c'><circle cx='40' cy='40' r='34'/><text x='90' y='40' font-size='30' "
           "font-family='DejaVu Serif'>Clip</text></clipPath>"
           "<marker id='m' markerWidth='6' markerHeight='6' refX='3' refY='3' orient='auto'>"
           "<path d='M0 0L6 3L0 6z' fill='red'/></marker></defs>"
           "<image x='0' y='0' width='160' height='80' preserveAspectRatio='none' xlink:href='" +
           std::string(kThreadDrawPng) +
           "'/><g clip-path='url(#c)'><rect width='160' height='80' fill='orange' fill-opacity='0.7'/></g>"
           "<polyline points='10,110 40,90 70,112 100,88 150,104' fill='none' stroke='black' stroke-width='2' "
           "marker-start='url(#m)' marker-mid='url(#m)' marker-end='url(#m)'/>"
           "</svg>",
       {}},
  };
  const std::filesystem::path folder = W3CSuiteFolder();
  for (const char* name : {"text-fonts-01-t", "text-deco-01-b", "text-path-01-b", "pservers-grad-03-b",
                           "pservers-pattern-01-b", "struct-image-04-t", "masking-path-02-b", "painting-marker-01-f"}) {
    const std::filesystem::path file = folder / (std::string(name) + ".svg");
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) documents.push_back({name, std::string(), file});
  }
  return documents;
}

// Threads threads, started together on a process where nothing has been
// drawn yet, each run Work over the Count items Rounds times, every thread
// from an item of its own, so that different items (and fonts) are worked
// at the same moment. Then one thread runs Work over each item alone, and
// every thread's result must equal that; Name names an item in a failure.
inline void ExpectThreadsWorkAsOneThread(int Threads, int Rounds, std::size_t Count,
                                         const std::function<std::vector<uint32_t>(std::size_t)>& Work,
                                         const std::function<std::string(std::size_t)>& Name) {
  // [thread][round * Count + k], item (k + thread) % Count
  auto results = std::vector<std::vector<std::vector<uint32_t>>>(std::size_t(Threads));
  auto errors = std::vector<std::string>(std::size_t(Threads));
  std::barrier start(Threads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < std::size_t(Threads); ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      try {
        for (int round = 0; round < Rounds; ++round)
          for (std::size_t k = 0; k < Count; ++k) results[t].push_back(Work((k + t) % Count));
      } catch (const std::exception& e) {
        errors[t] = e.what();
      }
    });
  for (std::thread& thread : threads) thread.join();

  std::vector<std::vector<uint32_t>> alone;
  for (std::size_t i = 0; i < Count; ++i) {
    alone.push_back(Work(i));
    EXPECT_FALSE(alone.back().empty()) << Name(i) << " gives nothing";
  }
  for (std::size_t t = 0; t < std::size_t(Threads); ++t) {
    EXPECT_EQ(errors[t], "") << "thread " << t;
    ASSERT_EQ(results[t].size(), std::size_t(Rounds) * Count) << "thread " << t;
    for (std::size_t k = 0; k < results[t].size(); ++k) {
      const std::size_t i = (k % Count + t) % Count;
      EXPECT_TRUE(results[t][k] == alone[i]) << "thread " << t << " got otherwise than one thread alone: " << Name(i);
    }
  }
}

}  // namespace KxTest
