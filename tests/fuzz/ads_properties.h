// What must hold for any input to the two readers of the ads' downloaded documents (the
// validity rule of the ads settings document, the house-ad template layout), checked by the
// fuzz targets on random inputs and by ordinary tests on every input that once broke it
// (corpus/<target>/). Each check returns what went wrong, or nothing when all holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"
#include "lib_ads/house/fill_effects.h"
#include "lib_ads/house/template_cost.h"
#include "lib_ads/house/template_layout.h"
#include "lib_ads/settings_document.h"

namespace fuzz {

// The store and app the fuzzed settings documents are checked for (the dictionary names them).
inline constexpr std::string_view kSettingsStore = "play";
inline constexpr std::string_view kSettingsApp = "frostella";

// The settings document's validity rule: a document it accepts has a number for every "pr"
// and nothing else changed; accepting it again changes nothing, and so does caching it (the
// manager writes what it accepts to a file and checks it again when it reads it back). The
// hook names read from it are plain names.
inline std::optional<std::string> checkSettingsValidator(std::string_view text) {
  const auto parsed = engine::parseJson(text);
  if (!parsed) return std::nullopt;
  engine::Json document = *parsed;
  if (!lib_ads::is_valid_settings(document, kSettingsStore, kSettingsApp)) return std::nullopt;

  engine::Json expected = *parsed;
  for (engine::Json& element : expected["s"][std::string(kSettingsStore)]) {
    const auto priority = lib_ads::numericValue(element["pr"]);
    if (!priority) return "accepted a priority that is not a number";
    element["pr"] = *priority;
  }
  if (document != expected) return "changed more than the priorities: " + engine::toJson(document).substr(0, 200);
  engine::Json again = document;
  if (!lib_ads::is_valid_settings(again, kSettingsStore, kSettingsApp)) return "refused what it accepted before";
  if (again != document) return "changed the document on a second check";
  auto cached = engine::parseJson(engine::toJson(document));
  if (!cached) return "accepted a document that cannot be written and read back";
  if (!lib_ads::is_valid_settings(*cached, kSettingsStore, kSettingsApp)) return "refused its own cached document";
  if (*cached != document) return "its cached document reads back as something else";

  for (const std::string& name : lib_ads::hookNamesOf(document.value("h", engine::Json()))) {
    if (name.empty() || name.find_first_of(", \t\r\n") != std::string::npos) return "read a hook name \"" + name + "\"";
  }
  return std::nullopt;
}

// A fuzzed layout input: the screen size from the first four bytes (1 to 4096 points each
// way), then the template's text, a NUL byte and the creative's text.
struct LayoutInput {
  house::Screen screen;
  std::string_view templateText;
  std::string_view creativeText;
};

inline constexpr int kMaxScreenPoints = 4096;

inline std::optional<LayoutInput> splitLayoutInput(std::string_view bytes) {
  if (bytes.size() < 4) return std::nullopt;
  auto side = [&](size_t at) {
    const unsigned raw = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    return static_cast<float>(1 + raw % kMaxScreenPoints);
  };
  LayoutInput input{.screen = {side(0), side(2)}};
  const std::string_view rest = bytes.substr(4);
  const size_t split = rest.find('\0');
  input.templateText = rest.substr(0, split);
  input.creativeText = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
  return input;
}

// The tree of a layout is a tree: every node reached once from the layers, parents and
// children agree, every item names its own node.
inline std::optional<std::string> checkLayoutTree(const house::Layout& layout) {
  const size_t count = layout.nodes.size();
  std::vector<int> seen(count, 0);
  std::vector<int> pending(layout.roots.rbegin(), layout.roots.rend());
  for (const int root : layout.roots) {
    if (root < 0 || static_cast<size_t>(root) >= count) return "a root out of the node list";
    if (layout.nodes[static_cast<size_t>(root)].parent != -1) return "a root with a parent";
  }
  while (!pending.empty()) {
    const int at = pending.back();
    pending.pop_back();
    if (seen[static_cast<size_t>(at)]++) return "a node reached twice";
    for (const int child : layout.nodes[static_cast<size_t>(at)].children) {
      if (child < 0 || static_cast<size_t>(child) >= count) return "a child out of the node list";
      if (layout.nodes[static_cast<size_t>(child)].parent != at) return "a child whose parent is another node";
      pending.push_back(child);
    }
  }
  for (size_t i = 0; i < count; ++i) {
    if (!seen[i]) return "node " + std::to_string(i) + " is in no layer";
  }
  for (const auto& [index, node] : layout.items) {
    if (node < 0 || static_cast<size_t>(node) >= count) return "an item out of the node list";
    if (layout.nodes[static_cast<size_t>(node)].idx != index) return "an item whose node has another index";
  }
  return std::nullopt;
}

// The cost bound: a template it lets through asks, as the creative view would build it on a
// high-density phone, for a bounded number of objects, effect pictures of sane sides, bounded
// effect work and a count text of bounded size; the count of items taken before laying out
// and the verdict on the laid-out tree agree.
inline std::optional<std::string> checkTemplateCost(const engine::Json& templateRecord, const engine::Json& creative,
                                                    const house::Layout& layout, const house::Screen& screen) {
  constexpr double kScale = 3.375;  // a 1080-pixel-wide phone
  const house::TemplateBudget budget;
  const auto verdict = house::templateOverBudget(templateRecord, creative, screen, kScale);
  const auto onLayout = house::layoutOverBudget(layout, screen, kScale);
  const size_t items = templateRecord.at("layout").value("items", engine::Json::object()).size();
  if (items <= budget.maxItems && verdict.has_value() != onLayout.has_value()) {
    return "the template and its layout get different verdicts";
  }
  if (verdict) return std::nullopt;
  if (items > budget.maxItems || layout.nodes.size() > budget.maxNodes) return "too many objects let through";
  double work = 0;
  for (const house::Node& node : layout.nodes) {
    if (node.kind == house::NodeKind::CountText && !(node.fontSize <= budget.maxFontSize)) {
      return "a count text too large let through";
    }
    if (!node.effect || node.kind != house::NodeKind::Rect) continue;
    const auto picture = house::effectRectPicture(node.width, node.height, *node.effect, kScale);
    const int most = house::kMaxEffectSide + 2 * picture.margin;
    if (picture.width < 0 || picture.height < 0 || picture.width > most || picture.height > most) {
      return "an effect picture of impossible size";
    }
    work += house::effectWork(*node.effect, static_cast<double>(picture.width) * picture.height, kScale);
  }
  if (work > budget.maxEffectWork) return "more effect work let through than the budget";
  return std::nullopt;
}

// The template layout: bounded, a sound tree whatever the documents hold, and every node's
// box and every fill effect's margin can be asked for, as the creative view does.
inline std::optional<std::string> checkTemplateLayout(std::string_view bytes) {
  const auto input = splitLayoutInput(bytes);
  if (!input) return std::nullopt;
  const auto templateRecord = engine::parseJson(input->templateText);
  const auto creative = engine::parseJson(input->creativeText);
  if (!templateRecord || !creative) return std::nullopt;
  const auto layout = house::layOut(*templateRecord, *creative, input->screen);
  if (!layout) return std::nullopt;

  // Three base layers, and at most a badge of five stars, an icon and a count per item.
  const size_t itemCount = templateRecord->at("layout").value("items", engine::Json::object()).size();
  if (layout->nodes.size() > 3 + 2 * itemCount + 8 * itemCount) return "more nodes than its items can make";
  if (auto fault = checkLayoutTree(*layout)) return fault;
  for (size_t i = 0; i < layout->nodes.size(); ++i) {
    (void)house::viewBounds(*layout, static_cast<int>(i));
    if (const auto& effect = layout->nodes[i].effect) {
      const int margin = house::effectMargin(*effect, 2.0);
      if (margin < 0) return "a fill effect with a negative margin";
    }
  }
  return checkTemplateCost(*templateRecord, *creative, *layout, input->screen);
}

}  // namespace fuzz
