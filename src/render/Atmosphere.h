#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Image;
namespace graphics4 {
class Graphics;
}
}  // namespace platform

namespace quonda::renderer {
class Camera;
class Mat4;
class Point;
class QuadRenderable;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace quonda::voxels::renderer {
class Vec3;
}

namespace rt {
class Float64Array;
}

namespace render {

class AtmosphereOptions;

// The sky of one area through the day: where sun and moon stand, which of them lights the
// scene, the colours the lighting passes read, and the drawing of the sky itself. The game
// state writes the clock in; 86400 units of it make one day.
class Atmosphere : public rt::RefObj {
    RT_CLASS(Atmosphere)
public:
    using Point = quonda::renderer::Point;
    using Vec3 = quonda::voxels::renderer::Vec3;

    double time = 0;
    rt::Ref<Point> ambientColor;
    rt::Ref<Point> lightDir_;
    rt::Ref<Point> lightScatter;
    rt::Ref<Point> lightCol;
    rt::Ref<Point> moonDir;
    rt::Ref<Vec3> lightDir;
    rt::Ref<Vec3> lightColor;
    rt::Ref<Vec3> skyColor;
    rt::Ref<AtmosphereOptions> options;
    rt::Ref<Point> l_ambient;
    rt::Ref<Point> l_lcol;
    rt::Ref<Point> l_moonCol;
    rt::Ref<Point> l_scatter;
    rt::Ref<Point> l_moonscatter;
    double l_diffshadow = 0;
    double l_moondiffshadow = 0;
    double l_exposure = 0;
    double l_moonbrightness = 0;

    // Scratch of the computation and the sky drawing, shared by every atmosphere.
    static rt::Ref<quonda::renderer::Mat4> trans;
    static rt::Ref<Point> tmp;
    // The scattering colour of the most recent computation of any area.
    static rt::Ref<Point> scatterCol;
    // 512 colours (red, green, blue) of the sky by the sine of the view ray's elevation.
    static rt::Ref<rt::Float64Array> scatterCoeff;
    static rt::Ref<platform::Image>& scatterMap;
    static rt::Ref<quonda::renderer::shader::Shader> atmosphereShader;
    static rt::Ref<quonda::renderer::shader::Shader> skyboxShader;
    static rt::Ref<quonda::renderer::shader::Shader> sunShader;
    static rt::Ref<quonda::renderer::shader::Shader> moonShader;
    static rt::Ref<quonda::renderer::QuadRenderable>& skybox;
    static rt::Ref<quonda::renderer::Mat4> matrix;  // four corner rays for the programs
    static rt::Ref<quonda::renderer::Mat4> tmpMat;
    static rt::Ref<Point> right;
    static rt::Ref<Point> up;
    static rt::Ref<Point> tmp2;

    Atmosphere(rt::Ref<AtmosphereOptions> options, double time = 0);

    static void initStatics();

    void update();
    // A null time counts as 0; the same time as now recomputes nothing.
    void setTime(const rt::Dynamic& time);
    double getTime() const { return time; }
    // Lifts a night sky's light to the faint starlight of the base ambient colour.
    static void keepStarlight(quonda::renderer::Point& sky, const quonda::renderer::Point& ambient);
    // Lifts the scattering sky's colour to what that starlight's night sky shows.
    static void keepNightSky(quonda::renderer::Point& scatter);
    void computeLighting();
    Point* getFogColor() const { return l_ambient.get(); }
    static rt::Ref<quonda::renderer::Mat4> getRotationRadians(double x, double y, double z,
                                                              quonda::renderer::Mat4* out);

    // The sky of a view: scattering, stars, sun and moon.
    void render(platform::graphics4::Graphics* g, quonda::renderer::Camera* camera);
    void renderSprite(quonda::renderer::shader::Shader* shader, platform::graphics4::Graphics* g, Point* dir,
                      quonda::renderer::Camera* camera, double size, bool moon);
    void bindScatter(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader);
    static void uploadScatterMap();
    static rt::Ref<quonda::renderer::QuadRenderable> makeSkybox();
    static Point* getTexCoord(quonda::renderer::Mat4* m, Point* p, quonda::renderer::Camera* camera);
    static quonda::renderer::Mat4* copyBuf(int32_t i, Point* p);
    static rt::Ref<Point> maxv(double v, Point* p, Point* out);

    // Fills scatterCoeff when it is missing.
    static void initScatterTable();

private:
    bool complete() const;
    // The day angle, year fraction and tilt of the sun's path at this atmosphere's time.
    void dayAngles(double& day, double& year, double& tilt) const;
    void drawStars(platform::graphics4::Graphics* g, quonda::renderer::Camera* camera, double strength);
};

}  // namespace render
