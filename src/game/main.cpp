#include "game/Registration.h"

int main() {
    game::registerAllClasses();
    return 0;
}
