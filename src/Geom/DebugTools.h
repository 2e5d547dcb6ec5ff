#pragma once
// The debug-drawing interface through which geometric code can draw
// diagnostics. The default implementation draws nothing.

#include <string>

namespace Ormel::Geom {

class Matrix4;
struct Point3;
class DebugScope;

class DebugTools {
public:
    DebugTools() = default;
    DebugTools(const DebugTools&) = delete;
    DebugTools& operator=(const DebugTools&) = delete;
    virtual ~DebugTools() = default;

    virtual void reserved0() {}
    // The matrix applied to drawings; the identity by default.
    virtual Matrix4 getMatrix() const;
    virtual void beginGroup(DebugScope* scope, bool flag) {}
    virtual void endGroup() {}
    // Between the steps of a step-by-step drawing: show what was drawn, then
    // wait for the viewer.
    virtual void pause() {}
    virtual void refresh() {}
    virtual void reserved3() {}
    virtual void drawSegment(const Point3& a, const Point3& b, const Matrix4& matrix) {}
    // The colour is red, green and blue in [0, 1].
    virtual void drawColouredSegment(const Point3& a, const Point3& b, const Point3& colour, const Matrix4& matrix) {}
    virtual void drawColouredTriangle(const Point3& a, const Point3& b, const Point3& c, const Point3& colour,
                                      const Matrix4& matrix) {}
    virtual void drawPoint(const Point3& point, const Point3& colour, const Matrix4& matrix) {}
    virtual void reserved5() {}
    virtual void reserved6() {}
    virtual void reserved7() {}
};

// A named group of debug drawings on the geometry module's DebugTools, open
// for the scope's lifetime. A default-constructed scope opens no group but
// draws all the same. Every drawing looks the module's DebugTools up anew and
// returns the scope, so that calls chain.
class DebugScope {
public:
    DebugScope() = default;
    explicit DebugScope(std::string name);
    DebugScope(const DebugScope&) = delete;
    DebugScope& operator=(const DebugScope&) = delete;
    ~DebugScope();

    const std::string& getName() const { return name_; }
    DebugScope& pause();
    DebugScope& refresh();
    DebugScope& drawPoint(const Point3& point, const Point3& colour, const Matrix4& matrix);
    DebugScope& drawSegment(const Point3& a, const Point3& b, const Matrix4& matrix);
    DebugScope& drawColouredSegment(const Point3& a, const Point3& b, const Point3& colour, const Matrix4& matrix);
    DebugScope& drawTriangle(const Point3& a, const Point3& b, const Point3& c, const Point3& colour,
                             const Matrix4& matrix);

private:
    std::string name_;
    bool begun_ = false;
};

} // namespace Ormel::Geom
