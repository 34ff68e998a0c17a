// The application flow shared by every front end.
#pragma once

namespace app {
int run(int argc, char** argv);
}
