#include "agents/headless_environment.h"

#include "agents/claude_code_backend.h"
#include "agents/codex_backend.h"
#include "platform/environment_map.h"
#include "platform/home_directory.h"
#include "prompts/liked_examples.h"
#include "prompts/technique_notebook.h"
#include "runtime/kit_locator.h"

namespace rediv::HeadlessAICut {

Environment Environment::live(std::optional<std::filesystem::path> kitRoot) {
    const std::filesystem::path home = homeDirectory();
    Environment env;
    env.kitRoot = kitRoot ? std::move(*kitRoot) : KitLocator::current().kitRoot;
    env.router =
        std::make_shared<AgentRouter>(std::make_shared<ClaudeCodeBackend>(), std::make_shared<CodexBackend>());
    env.notebookFile = TechniqueNotebook::defaultFile(home);
    env.examplesDir = LikedExamples::defaultDir(home, processEnvironment());
    return env;
}

} // namespace rediv::HeadlessAICut
