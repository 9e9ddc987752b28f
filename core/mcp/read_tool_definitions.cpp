// The definitions of the project read tools: names, titles, descriptions and
// input schemas exactly as clients see them.
#include "mcp/read_tool_definitions.h"

#include "mcp/mcp_tool_args.h"

namespace rediv {
namespace {

MCPTool readTool(std::string_view name, std::string_view title, std::string_view description,
                 std::string_view properties, std::vector<std::string> required) {
    Result<MCPJSON> parsed = parseJSON(properties);
    REDIV_ASSERT(parsed.ok() && parsed->isObject(), "read tool properties are a JSON object");
    return MCPTool{std::string(name), std::string(title), std::string(description),
                   MCPToolArgs::schema(parsed->asObject(), required), true, false};
}

} // namespace

std::optional<MCPTool> readToolDefinition(std::string_view name) {
    if (name == "rediv_status")
        return readTool(name, "Dizezov status",
                        R"TXT(Where Dizezov looks for the do40 kit and projects, how many projects exist, and whether the Dizezov app is running: appRunning is true only when the app's live socket answered (appState running / not_running / stale_live_json / unresponsive), appOpenProject is the project it has open — writes to that project go through the app (proposals, one undo step), everything else straight to project.json.)TXT",
                        R"TXT({})TXT",
                        {});
    if (name == "list_projects")
        return readTool(name, "List projects",
                        R"TXT(Dizezov projects, newest first: id, name, mode, updatedAt, clip count, timeline duration (ms).)TXT",
                        R"TXT({"limit":{"type":"integer","description":"Max projects to return (default 50)."},"query":{"type":"string","description":"Only projects whose name or id contains this text (case-insensitive)."}})TXT",
                        {});
    if (name == "get_project")
        return readTool(name, "Get project",
                        R"TXT(One project's details: source clips, edit recipe, phase, variants, saved timeline summary, and which analysis/cut files exist.)TXT",
                        R"TXT({"project_id":{"type":"string","description":"Project id from list_projects (the folder name, e.g. rediv-20260917-221212-517d)."}})TXT",
                        {"project_id"});
    if (name == "get_timeline")
        return readTool(name, "Get timeline",
                        R"TXT(The project's saved timeline. format "brief" (default) is Dizezov's own LLM brief — the same text Dizezov's edit command sends its agent, times in ms; it has a "เลเยอร์ (บน → ล่าง)" line listing the layer rows top to bottom with what each holds, and every insert / title / sticker / image / effect line ends with its row ("แถว N", 1 = top) and an id for set_layer. format "json" is the raw TimelineDocument (times in seconds) plus a top-level "layers" array (top first: layer, track_id, name, app_name, hidden, locked, holds) and a "layer" number on every row track, overlay and effect that is on a row.)TXT",
                        R"TXT({"project_id":{"type":"string","description":"Project id from list_projects (the folder name, e.g. rediv-20260917-221212-517d)."},"format":{"type":"string","description":"brief (default) or json.","enum":["brief","json"]},"which":{"type":"string","description":"current (default) = what is on screen; main = the main cut while a variant is open.","enum":["current","main"]}})TXT",
                        {"project_id"});
    if (name == "get_sound_report")
        return readTool(name, "Get sound report",
                        R"TXT(The saved timeline's sound, MEASURED (EBU R128 on the same mix the preview plays — levels, fades and dips included; takes a few seconds): the whole mix LUFS and peak; every sound lane (name, role: shot sound / speech / ผู้พูด N / บรรยากาศ / music / effects / voice-over, fader dB, mute, dip under the voice and its depth, loudness played alone); per main shot [n] the speech loudness, its loud/quiet moments and the gap between them (under ~15 dB = background is masking the voice), the room and music under it, peak (⚠︎ = clipping) and how many people speak; and the stretches with no speech. Read this before proposing sound ops (sound_range, lane_level, split_background, split_speakers, voice_isolation, fit_music) and quote its numbers in each reason.)TXT",
                        R"TXT({"project_id":{"type":"string","description":"Project id from list_projects (the folder name, e.g. rediv-20260917-221212-517d)."},"format":{"type":"string","description":"text (default, the report the app's own AI reads) or json.","enum":["text","json"]}})TXT",
                        {"project_id"});
    if (name == "list_sounds")
        return readTool(name, "List sounds and music",
                        R"TXT(The whole sound library on this computer, no cap: sound effects (sfx: name, category — whoosh / pop / click / impact / riser / sparkle / money / reaction / alert / game / glitch / drum / comic / other — with its Thai category_label, path, sample = true for a kit sample folder, cleared = true when its licence is known and clean (Dizezov's own CC0 starter set: fine for paid and brand work; a sample that is not cleared is NOT for paid or brand work), keywords = the pack's Thai and English search words, favorite = starred by the user, tags = the user's labels, duration_ms when the file could be read) and music beds (music: name, path, favorite, tags, duration_ms). Starred music comes first. Pass a name as add_sfx's sound or add_music's track exactly as listed (add_sfx also takes the path, which is never ambiguous). With project_id, used = the file is already on that project's timeline. Read-only.)TXT",
                        R"TXT({"project_id":{"type":"string","description":"Optional: mark which sounds the project's saved timeline already uses."},"kind":{"type":"string","description":"sfx, music or all (default).","enum":["sfx","music","all"]}})TXT",
                        {});
    if (name == "get_transcript")
        return readTool(name, "Get transcript",
                        R"TXT(What is said. With no clip: the captions on the saved timeline (timeline ms), falling back to cut/words files. With clip: that source clip's transcript (source ms). With timeline=false and no clip: lists the clips that have transcripts.)TXT",
                        R"TXT({"project_id":{"type":"string","description":"Project id from list_projects (the folder name, e.g. rediv-20260917-221212-517d)."},"clip":{"type":"string","description":"Source clip name without extension, e.g. IMG_3506."},"timeline":{"type":"boolean","description":"true (default when no clip) = timeline captions."},"format":{"type":"string","description":"text (default: one line per phrase, [start–end ms] text) or json (the file as stored).","enum":["text","json"]}})TXT",
                        {"project_id"});
    return std::nullopt;
}

} // namespace rediv
