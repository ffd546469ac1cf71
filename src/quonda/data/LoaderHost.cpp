#include "quonda/data/LoaderHost.h"

namespace quonda {

LoaderHost::Hooks& LoaderHost::hooks() {
    static Hooks& filled = *new Hooks();
    return filled;
}

void LoaderHost::install(const Hooks& given) {
    hooks() = given;
}

rt::Dynamic LoaderHost::noWindowSkin() {
    return hooks().noWindowSkin ? *hooks().noWindowSkin : rt::Dynamic();
}

rt::Dynamic LoaderHost::elementBuilder() {
    return hooks().elementBuilder ? *hooks().elementBuilder : rt::Dynamic();
}

}  // namespace quonda
