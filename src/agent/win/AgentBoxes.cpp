/*
 * Shows the agent's message boxes through the general box functions. Each call asks for the box
 * style anew and turns the owner code into a window just before showing, so nothing is kept
 * between boxes and callers pass only an owner and a text.
 */
#include "agent/win/AgentBoxes.h"

#include "agent/win/AgentSettings.h"

void AgentErrorBox(BoxOwnerCode owner, const std::string& text) {
    const AgentBoxStyle style = ReadAgentBoxStyle();
    ErrorBox(BoxOwner(owner), text, style.errorCaption, style.buttons, style.charset);
}

void AgentAttentionBox(BoxOwnerCode owner, const std::string& text) {
    const AgentBoxStyle style = ReadAgentBoxStyle();
    AttentionBox(BoxOwner(owner), text, style.attentionCaption, style.buttons, style.charset, 0);
}

bool AgentConfirmYesNo(BoxOwnerCode owner, const std::string& text) {
    const AgentBoxStyle style = ReadAgentBoxStyle();
    return ConfirmYesNo(BoxOwner(owner), text, style.confirmCaption, style.buttons, style.charset,
                        0);
}
