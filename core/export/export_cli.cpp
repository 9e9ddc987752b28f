#include "export/export_cli.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <semaphore>
#include <thread>
#include <unistd.h>

#include "export/export_prepare.h"
#include "export/runner_lines.h"
#include "kit/kit_vault.h"

namespace rediv::FFmpegExport {

namespace {

double roundedTo(double value, double scale) { return std::round(value * scale) / scale; }

std::optional<std::string> valueOf(const std::vector<std::string>& rest, std::string_view option) {
    const auto it = std::find(rest.begin(), rest.end(), option);
    if (it == rest.end() || it + 1 == rest.end())
        return std::nullopt;
    return *(it + 1);
}

bool has(const std::vector<std::string>& rest, std::string_view option) {
    return std::find(rest.begin(), rest.end(), option) != rest.end();
}

std::filesystem::path absolute(const std::string& path, const std::filesystem::path& cwd) {
    const std::filesystem::path given(path);
    return given.is_absolute() ? given : cwd / given;
}

} // namespace

CLIParse parseCLI(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    const auto flagAt = std::find(args.begin(), args.end(), flag);
    const std::vector<std::string> rest(flagAt == args.end() ? args.end() : flagAt + 1, args.end());
    if (rest.empty())
        return CLIRefusal{std::string(usage)};
    if (rest.front() == "--capabilities")
        return CapabilitiesRequest{};
    if (rest.size() == 1)
        return CLIRefusal{std::string(usage)};

    RunRequest request;
    request.project = absolute(rest[0], cwd);
    request.output = absolute(rest[1], cwd);
    if (const auto groups = valueOf(rest, "--title-groups")) {
        Result<std::vector<TitleLayer>> layers = titleGroups(*groups);
        if (!layers)
            return CLIRefusal{layers.error().message};
        request.titleLayers = std::move(*layers);
    }
    if (const auto cover = valueOf(rest, "--cover-first-frame")) {
        if (*cover != "on" && *cover != "off")
            return CLIRefusal{"--cover-first-frame on|off"};
        request.coverFirstFrame = *cover == "on";
    }
    request.appPaints = has(rest, "--app-paints");
    auto delivery = Delivery::parse(rest);
    if (const Failure* failure = std::get_if<Failure>(&delivery))
        return CLIRefusal{failure->message};
    request.delivery = std::get<std::optional<Delivery>>(delivery);
    request.dryRun = has(rest, "--plan");
    request.titles = valueOf(rest, "--titles");
    request.allowMissing = has(rest, "--allow-missing");
    return request;
}

JSONValue capabilitiesLine() {
    JSONValue line = JSONValue::object();
    line["type"] = "capabilities";
    JSONValue list = JSONValue::array();
    for (std::string_view name : capabilities)
        list.push(std::string(name));
    line["export"] = std::move(list);
    return line;
}

JSONValue refusalLine(const std::string& message) {
    JSONValue line = JSONValue::object();
    line["type"] = "done";
    line["ok"] = false;
    line["message"] = message;
    return line;
}

JSONValue outcomeLine(const Outcome& outcome, bool dryRun) {
    JSONValue line = JSONValue::object();
    line["type"] = "done";
    if (const Failure* failure = std::get_if<Failure>(&outcome)) {
        line["ok"] = false;
        line["cancelled"] = failure->cancelled;
        line["message"] = failure->message;
        return line;
    }
    const Done& done = std::get<Done>(outcome);
    line["ok"] = true;
    line["path"] = done.url;
    if (dryRun)
        return line;
    if (done.lufs)
        line["lufs"] = roundedTo(*done.lufs, 100);
    if (done.truePeak)
        line["true_peak"] = roundedTo(*done.truePeak, 100);
    if (done.note)
        line["note"] = *done.note;
    if (done.missing > 0)
        line["missing"] = static_cast<double>(done.missing);
    if (done.coverSidecar)
        line["cover_path"] = *done.coverSidecar;
    if (done.startsWithCover)
        line["starts_with_cover"] = true;
    return line;
}

void runCLI(const std::vector<std::string>& args) {
    // A reader that goes away must not end the process before its final line.
    std::signal(SIGPIPE, SIG_IGN);
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    CLIParse parsed = parseCLI(args, cwd);
    if (std::holds_alternative<CapabilitiesRequest>(parsed)) {
        write(capabilitiesLine());
        ::_exit(0);
    }
    if (const CLIRefusal* refusal = std::get_if<CLIRefusal>(&parsed)) {
        write(refusalLine(refusal->message));
        ::_exit(2);
    }
    RunRequest request = std::move(std::get<RunRequest>(parsed));
    if (!request.dryRun)
        (void)KitVault::hold(); // the hold lasts until the process ends; without a vault the export goes on
    request.onProgress = [](double fraction) { write(progressLine(fraction)); };

    std::stop_source stop;
    std::optional<Outcome> box;
    std::binary_semaphore finished(0);
    // The listener stays blocked in read(); the process ends with _exit, so
    // no destructor waits for it.
    std::thread([stop]() mutable { listenForStop(0, [&stop] { stop.request_stop(); }); }).detach();
    std::thread([&] {
        box = run(request, stop.get_token());
        finished.release();
    }).detach();
    finished.acquire();
    if (!box)
        ::_exit(1);
    write(outcomeLine(*box, request.dryRun));
    ::_exit(std::holds_alternative<Done>(*box) ? 0 : 1);
}

} // namespace rediv::FFmpegExport
