#include "platform/zip_tool.h"

#include <cstdlib>

extern char** environ;

namespace rediv::ZipTool {

namespace {

const char* const kCreateScript[] = {
    "$ErrorActionPreference = 'Stop'; Add-Type -AssemblyName System.IO.Compression.FileSystem; $src = "
    "(Get-Item -LiteralPath $env:MV_ZIP_SRC -Force).FullName.TrimEnd('\\');",
    "$base = Split-Path -Leaf $src;",
    "$z = [IO.Compression.ZipFile]::Open($env:MV_ZIP_OUT, 'Create');",
    "try {",
    "  [void]$z.CreateEntry($base + '/');",
    "  Get-ChildItem -LiteralPath $src -Recurse -Force | Sort-Object FullName | ForEach-Object {",
    "    $rel = $base + '/' + $_.FullName.Substring($src.Length + 1).Replace('\\', '/');",
    "    if ($_.PSIsContainer) { [void]$z.CreateEntry($rel + '/') }",
    "    else { [void][IO.Compression.ZipFileExtensions]::CreateEntryFromFile($z, $_.FullName, $rel, "
    "[IO.Compression.CompressionLevel]::Optimal) }",
    "  }",
    "} finally { $z.Dispose() }",
};

const char* const kExtractScript =
    "$ErrorActionPreference = 'Stop'; Add-Type -AssemblyName System.IO.Compression.FileSystem; "
    "[IO.Compression.ZipFile]::ExtractToDirectory($env:MV_ZIP_IN, $env:MV_ZIP_DIR, [Text.Encoding]::UTF8)";

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return text;
}

} // namespace

std::string systemRoot(const std::map<std::string, std::string>& environment) {
    for (const auto& [name, value] : environment) {
        if (lowerAscii(name) == "systemroot")
            return value;
    }
    return "C:\\Windows";
}

std::string systemRoot() {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        std::size_t eq = text.find('=');
        if (eq != std::string::npos)
            environment.emplace(text.substr(0, eq), text.substr(eq + 1));
    }
    return systemRoot(environment);
}

Command powershell(const std::string& systemRootFolder, const std::string& script,
                   std::map<std::string, std::string> environment) {
    return {systemRootFolder + "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe",
            {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command", script},
            std::move(environment),
            Command::InProcess::none};
}

Command create(const std::filesystem::path& source, const std::filesystem::path& zip, HostPlatform platform,
               const std::string& windowsFolder) {
    std::map<std::string, std::string> environment{{"MV_ZIP_SRC", source.string()}, {"MV_ZIP_OUT", zip.string()}};
    switch (platform) {
    case HostPlatform::windows: {
        std::string script;
        for (const char* line : kCreateScript)
            script += (script.empty() ? "" : "\n") + std::string(line);
        return powershell(windowsFolder, script, std::move(environment));
    }
    case HostPlatform::macOS:
        return {"/usr/bin/ditto", {"-c", "-k", "--sequesterRsrc", "--keepParent", source.string(), zip.string()}, {}};
    case HostPlatform::linux:
        break;
    }
    return {"", {}, std::move(environment), Command::InProcess::create};
}

Command extract(const std::filesystem::path& zip, const std::filesystem::path& folder, HostPlatform platform,
                const std::string& windowsFolder) {
    std::map<std::string, std::string> environment{{"MV_ZIP_IN", zip.string()}, {"MV_ZIP_DIR", folder.string()}};
    switch (platform) {
    case HostPlatform::windows:
        return powershell(windowsFolder, kExtractScript, std::move(environment));
    case HostPlatform::macOS:
        return {"/usr/bin/ditto", {"-x", "-k", zip.string(), folder.string()}, {}};
    case HostPlatform::linux:
        break;
    }
    return {"", {}, std::move(environment), Command::InProcess::extract};
}

} // namespace rediv::ZipTool
