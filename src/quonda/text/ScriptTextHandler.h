#pragma once

#include "quonda/text/FormattedTextHandler.h"

namespace quonda::text {

// A script object seen as a handler: each operation calls the object's member of the same
// name. The object is read through a slot its owner keeps (and the collector walks), so the
// adapter holds no reference of its own.
class ScriptTextHandler final : public FormattedTextHandler {
public:
    explicit ScriptTextHandler(const rt::Dynamic* object) : object_(object) {}

    // Whether o answers to the four names of the interface.
    static bool implementedBy(const rt::Dynamic& o);

    rt::Ref<CharacterPlacer> createPlacer(double width, bool multiline, int32_t alignment, bool wordWrap,
                                          double linePadding) override;
    bool startCustomTag(const rt::String& tag, const rt::String& parameter, const rt::Ref<rt::ObjectMap>& map,
                        const rt::Dynamic& insert) override;
    bool endCustomTag(const rt::String& tag) override;
    rt::Dynamic getControls() override;

private:
    const rt::Dynamic* object_;
};

}  // namespace quonda::text
