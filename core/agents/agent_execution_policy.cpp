#include "agents/agent_execution_policy.h"

#include "runtime/provider_key.h"

namespace rediv {

const std::vector<std::string>& AgentExecutionPolicy::providerKeyNames() { return ProviderKey::environmentNames(); }

} // namespace rediv
