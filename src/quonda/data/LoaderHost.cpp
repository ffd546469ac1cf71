/*
 * Reads the application's statics through the installed pointers, giving null while a pointer is
 * unset.
 */
#include "quonda/data/LoaderHost.h"

namespace quonda::data {

rt::Dynamic LoaderHost::noWindowSkin() {
    return hooks().noWindowSkin ? *hooks().noWindowSkin : rt::Dynamic();
}

rt::Dynamic LoaderHost::elementBuilder() {
    return hooks().elementBuilder ? *hooks().elementBuilder : rt::Dynamic();
}

}  // namespace quonda::data
