#include "core/state.h"

AppState& app()
{
    static AppState state;
    return state;
}
