#include "mcp/tool_catalogue.h"

#include <algorithm>
#include <array>

namespace rediv {
namespace {

using enum ToolOwner;

constexpr std::array<ToolCatalogueEntry, 48> kCatalogue{{
    {"rediv_status", ReadTools},
    {"list_projects", ReadTools},
    {"get_project", ReadTools},
    {"get_timeline", ReadTools},
    {"get_sound_report", ReadTools},
    {"list_sounds", ReadTools},
    {"get_transcript", ReadTools},
    {"frame_sheet", ReviewTools},
    {"check_ad_words", ReviewTools},
    {"list_examples", ReviewTools},
    {"list_library", AssetTools},
    {"propose_edit_ops", ProjectWrites},
    {"apply_edit_ops", ProjectWrites},
    {"save_timeline", ProjectWrites},
    {"list_proposals", ProjectWrites},
    {"resolve_proposals", ProjectWrites},
    {"add_markers", ProjectWrites},
    {"export_project", ProjectWrites},
    {"get_job", ProjectWrites},
    {"cancel_job", ProjectWrites},
    {"open_in_rediv", ProjectWrites},
    {"cut_checks", ReviewTools},
    {"find_clips", ProjectWrites},
    {"create_project", ProjectWrites},
    {"list_motion_templates", LookTools},
    {"render_motion_template", LookTools},
    {"list_decor_templates", LookTools},
    {"apply_decor_template", LookTools},
    {"layout_sets", LookTools},
    {"style_look", LookTools},
    {"list_stickers", AssetTools},
    {"search_assets", AssetTools},
    {"download_asset", AssetTools},
    {"list_assets", AssetTools},
    {"broll_alternatives", AssetTools},
    {"broll_files", AssetTools},
    {"search_music", AssetTools},
    {"run_sound_job", ReviewTools},
    {"background_mattes", AssetTools},
    {"cutout_image", AssetTools},
    {"edit_markers", ReviewTools},
    {"remove_markers", ReviewTools},
    {"word_sets", LookTools},
    {"my_templates", LookTools},
    {"learned_recipes", LookTools},
    {"set_cover", ReviewTools},
    {"variants", ReviewTools},
    {"propose_local_cuts", ReviewTools},
}};

constexpr std::array<std::string_view, 11> kWriteTools{
    "propose_edit_ops", "apply_edit_ops", "save_timeline", "list_proposals", "resolve_proposals", "add_markers",
    "export_project",   "get_job",        "cancel_job",    "open_in_rediv",  "cut_checks"};

constexpr std::array<std::string_view, 2> kMotionTools{"list_motion_templates", "render_motion_template"};

} // namespace

std::span<const ToolCatalogueEntry> toolCatalogue() { return kCatalogue; }

bool isWriteTool(std::string_view name) {
    return std::find(kWriteTools.begin(), kWriteTools.end(), name) != kWriteTools.end();
}

bool isMotionTool(std::string_view name) {
    return std::find(kMotionTools.begin(), kMotionTools.end(), name) != kMotionTools.end();
}

} // namespace rediv
