#pragma once

#include "quonda/display/SizedDisplayable.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Image;
}

namespace quonda::renderer {
class Matrix2D;
}

namespace quonda::display {

class Rectangle2D;

// Draws a region of an image onto a quad. Where the image goes (the quad matrix, which maps
// the screen quad's corners (-1, -1) and (1, 1) onto the drawn rectangle) and which part of
// it shows (the crop, in fractions of the image's content) are set apart.
class BitmapDisplayable : public rt::RefObj, public SizedDisplayable {
    RT_CLASS(BitmapDisplayable)
public:
    rt::Ref<platform::Image> texture;
    rt::Ref<renderer::Matrix2D> matrix;
    // Addressing at the texture's edge: clamped, or repeating.
    bool clamp = true;
    double offX = 0, offY = 0, scaleX = 1, scaleY = 1;

    // Where every textured and filled drawable composes its draw matrix: drawing is
    // single-threaded and each draw reads it back at once.
    static rt::Ref<renderer::Matrix2D> cache;

    explicit BitmapDisplayable(platform::Image* texture = nullptr, double scale = 1, bool clamp = true);

    platform::Image* getTexture() const { return texture.get(); }
    void setTexture(platform::Image* texture, double scale = 1);
    void setBounds(double x, double y, double width, double height);
    void setSize(double width, double height) override;
    void setCrop(double offX, double offY, double scaleX, double scaleY);

    bool canRender() override { return static_cast<bool>(texture); }
    // Binds the textured shader for the image; returns its crop setter bound to it.
    rt::Dynamic getShader(platform::Framebuffer* g, renderer::Matrix2D* transform,
                          renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend);
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    // A new rectangle read back from the quad matrix.
    rt::Ref<Rectangle2D> getBounds() override;
    // The image belongs to whoever loaded it: nothing to count.
    void incRef(int32_t = 1) override {}
    void decRef(int32_t = 1) override {}

    // The quad matrix of the rectangle (x, y, width, height), written into m.
    static void setQuad(renderer::Matrix2D* m, double x, double y, double width, double height);
    // cache = matrix followed by transform; returns cache.
    static renderer::Matrix2D* compose(const renderer::Matrix2D* matrix, const renderer::Matrix2D* transform);
    // Draws the one shared screen quad with the shader bound now.
    static void drawQuad(platform::Framebuffer* g);
    // Makes cache; called by the module's registration.
    static void initStatics();

private:
    // Binds the shader and sets the crop of the allocated texture.
    void bindCropped(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                     renderer::BlendMode* blend);
    renderer::Matrix2D& quad() const;
};

}  // namespace quonda::display
