// Drawing an XML description (a background colour and display elements) into an image.

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/app/Application.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/Shader.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "world/info/BaseObjectInfo.h"
#include "world/objects/Object.h"

namespace world {

Object::TextureElementMaker Object::textureElementMaker = nullptr;

namespace {

// Draws the elements into the image over its background, as the window's tree is drawn.
void draw(const rt::Ref<platform::Image>& image, quonda::display::DisplayObjectContainer& container, int32_t bg) {
    using quonda::display::ScissorSprite;
    using quonda::renderer::shader::Shader;
    platform::Framebuffer frame(image);
    platform::graphics4::Graphics& g = frame.g4();
    // A texture may be drawn in the middle of the window's frame: the shader bound there is
    // not bound on the image's graphics, and a clip set there is none of the image's.
    Shader::current = nullptr;
    const rt::Ref<quonda::display::Rectangle> clip = ScissorSprite::currentScissor;
    g.begin();
    g.clear(uint32_t(bg));
    ScissorSprite::setScissor(&frame, nullptr);
    container.setStage(quonda::app::Application::getInstance().get());
    struct Close {
        platform::Framebuffer& frame;
        platform::Image& image;
        quonda::display::DisplayObjectContainer& container;
        rt::Ref<quonda::display::Rectangle> clip;
        ~Close() {
            container.setStage(nullptr);
            frame.g4().end();
            Shader::current = nullptr;
            // The new picture is in level 0 alone; a reader that wants smaller levels makes
            // them again.
            image.dropMipmaps();
            // The window's clip again, set on the window now that the image is done.
            if (clip) ScissorSprite::setScissor(&frame, clip.get());
            else ScissorSprite::currentScissor = nullptr;
        }
    } close{frame, *image, container, clip};
    container.render(&frame, quonda::renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
}

}  // namespace

void Object::_setTexture(const rt::Ref<platform::Image>& image, const rt::Ref<platform::Xml>& xml,
                         const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    const int32_t bg = xml && xml->exists(rt::String("bg"))
                           ? quonda::eventscript::EventHandler::evalColor(xml, rt::String("bg"), vars, locals)
                           : 0;
    auto container = rt::make<quonda::display::DisplayObjectContainer>();
    if (!image) return;
    // Pixel coordinates onto the image's clip space, whichever way up the platform keeps it.
    const double w = image->get_width(), h = image->get_height();
    container->set_scaleX(w > 0 ? 2 / w : 0);
    container->set_x(-1);
    const bool inverted = platform::Image::renderTargetsInvertedY();
    container->set_scaleY(h > 0 ? (inverted ? 2 / h : -2 / h) : 0);
    container->set_y(inverted ? -1 : 1);
    if (xml) {
        // Elements the event runner does not know are display elements, stacked in order.
        const rt::Dynamic holder{container};
        const rt::Dynamic onUnknown = rt::makeFunction(
            [holder, vars, locals](rt::Args args) {
                auto* element = args.empty() ? nullptr : args[0].as<platform::Xml>();
                if (!element || !textureElementMaker) return rt::Dynamic(false);
                auto path = rt::make<quonda::eventscript::XmlPath>(
                    rt::Ref<platform::Xml>(element), args.size() > 1 ? rt::toText(args[1]) : rt::String());
                const rt::Dynamic made = textureElementMaker(rt::Dynamic(path), rt::Dynamic(vars), rt::Dynamic(locals));
                auto* shown = made.as<quonda::display::DisplayObject>();
                if (shown) holder.as<quonda::display::DisplayObjectContainer>()->addChild(shown);
                return rt::Dynamic(false);
            },
            2);
        auto view = rt::make<quonda::eventscript::XmlPath>(xml, rt::String());
        // The runner works on a copy of the locals: what it adds of its own (its helpers,
        // which hold the runner) must not stay in the object's map.
        quonda::eventscript::EventHandler::handleElements(view->elements(), onUnknown, rt::Dynamic(), vars,
                                                          locals ? locals->duplicate() : nullptr);
    }
    if (!image->isRenderTarget()) return;
    draw(image, *container, bg);
}

}  // namespace world
