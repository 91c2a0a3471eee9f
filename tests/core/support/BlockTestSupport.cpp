/*
 * Puts a paragraph list into a chosen line layout without running the formatter, and turns its
 * state into values a test can compare. Giving one paragraph new lines renumbers the whole list,
 * because every later start line depends on the counts before it. The remaining helpers only read
 * the list.
 */
#include "BlockTestSupport.h"

namespace vptest {

void SetLineBreaks(TParagraphsList& List, Integer ParNb, const std::vector<Integer>& Breaks) {
  ParInfo& p = *List.getParPointers(ParNb);
  SetParExtras(p);
  const Integer len = GetParLength(p);
  p.ParExtra->Lines.clear();
  // Each new line starts as a copy of the old first line, so fields not set below carry over.
  LineInfo line = p.ParExtra->FirstLine;
  line.Start = 0;
  Integer start = 0;
  // One pass more than there are breaks: 3 and 7 in a 10-character paragraph give 0-3, 3-7 and
  // 7-10, and no breaks give one full line.
  for (std::size_t k = 0; k <= Breaks.size(); ++k) {
    const Integer stop = k < Breaks.size() ? Breaks[k] : len;
    line.Start = start;
    line.Stop = line.JustifyStart = stop;
    if (k == 0)
      p.ParExtra->FirstLine = line;
    else
      p.ParExtra->Lines.push_back(line);
    start = stop;
  }
  RenumberLines(List);
}

void RenumberLines(TParagraphsList& List) {
  Integer visible = 0;
  Integer total = 0;
  for (Integer i = 0; i < List.getCount(); ++i) {
    ParInfo& p = *List.getParPointers(i);
    // Set before this paragraph's lines are added, so a hidden paragraph shares its number with
    // the next one: counts 2, 3, 1 with the middle hidden give starts 0, 2, 2.
    List.setStartLine(i, visible);
    total += GetLineCount(p);
    if (!p.ParState.contains(vppHidden)) visible += GetLineCount(p);
  }
  List.fVisibleLineCount = visible;
  List.fTrueLineCount = total;
}

std::vector<Integer> StartLines(const TParagraphsList& List) {
  std::vector<Integer> out;
  for (Integer i = 0; i < List.getCount(); ++i) out.push_back(List.getStartLine(i));
  return out;
}

std::string HiddenMap(const TParagraphsList& List) {
  std::string out;
  for (Integer i = 0; i < List.getCount(); ++i)
    out.push_back(List.getParPointers(i)->ParState.contains(vppHidden) ? 'h' : '.');
  return out;
}

std::string LevelMap(const TParagraphsList& List) {
  std::string out;
  for (Integer i = 0; i < List.getCount(); ++i) {
    const Integer level = GetParBlockLevel(*List.getParPointers(i));
    out.push_back(level < 10 ? char('0' + level) : char('a' + level - 10));
  }
  return out;
}

std::string BlockVisibilityFault(const TParagraphsList& List) {
  for (Integer i = 0; i < List.getCount(); ++i) {
    const ParInfo& p = *List.getParPointers(i);
    const bool hidden = p.ParState.contains(vppHidden);
    // Compared both ways, so a paragraph left hidden after expanding fails too.
    const bool covered = ParCollapsedUpTo(p, vpsGetParBlockStartLevel(p));
    if (hidden != covered)
      return "paragraph " + std::to_string(i) + (hidden ? " hidden" : " visible") +
             " while a collapsed block around it says otherwise";
  }
  return {};
}

}  // namespace vptest
