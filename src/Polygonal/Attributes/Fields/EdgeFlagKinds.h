#pragma once
// Edge flags with a meaning: feature lines (lines of interest) and the
// edges of one styled line set (line style).

#include "Polygonal/Attributes/Flags/FlagAttributeStaticMeshPrivate.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

namespace Ormel::Polygonal {

class LinesOfInterestAttribute : public TessellationEdgeFlagAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::LinesOfInterestAttribute;

    class LinesOfInterestEdgeAttribute : public FlagEdgeAttribute {
    public:
        using FlagEdgeAttribute::FlagEdgeAttribute;
    };

    // Default name "LinesOfInterest"; attaches.
    LinesOfInterestAttribute(const std::string& name, Tessellation* tessellation);
    explicit LinesOfInterestAttribute(Unregistered unregistered)
        : TessellationEdgeFlagAttribute(unregistered, "LinesOfInterest") {}
    ~LinesOfInterestAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationEdgeFlagAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "LinesOfInterestAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;

protected:
    FlagElementAttribute* newMarker() override { return new LinesOfInterestEdgeAttribute(this); }
};

class LineStyleAttribute : public TessellationEdgeFlagAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::LineStyleAttribute;
    using Style = StaticMesh::LineStyle;

    class LineStyleEdgeAttribute : public FlagEdgeAttribute {
    public:
        using FlagEdgeAttribute::FlagEdgeAttribute;
    };

    // The flag twin with the style and the external identifier. Its stream
    // form is the flag twin's: the style travels in the compact mesh's
    // styled-line record.
    class LineStyleStaticMeshPrivate : public FlagAttributeStaticMeshPrivate {
    public:
        // All seven lists, the style and the identifier.
        StaticMesh::AttributePrivate* clone(Core::CloneMap& context) const override;

        Style style;
        std::int32_t externalId = 0;
    };

    // Default name "LineStyle"; attaches.
    LineStyleAttribute(const std::string& name, Tessellation* tessellation, const Style& style,
                       std::int32_t externalId);
    explicit LineStyleAttribute(Unregistered unregistered) : TessellationEdgeFlagAttribute(unregistered, "LineStyle") {}
    ~LineStyleAttribute() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationEdgeFlagAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "LineStyleAttribute"; }
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // The flag form, then width, type, pattern and colour (the identifier
    // is not stored).
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    // Same name and style, identifier 0.
    TessellationAttribute* createEmptyCopy(Tessellation* tessellation) const override;
    TessellationAttributeStaticMeshPrivate* createStaticMeshStorage() const override;
    void fillStaticMeshStorage(TessellationAttributeStaticMeshPrivate* twin) const override;
    // The flags, the identifier and the style of the twin.
    void attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin, Tessellation* tessellation,
                                     const CreatedElementTables& tables) override;

    Style style;
    std::int32_t externalId = 0;

protected:
    FlagElementAttribute* newMarker() override { return new LineStyleEdgeAttribute(this); }
};

// The attribute of a compact mesh's styled-line record: rebuilt from its
// twin when it has one, else a new line style; either way with the record's
// style. The caller flags the free edges of the record's polylines.
TessellationAttribute* createLineStyleAttribute(const StaticMesh::StylizedLines& lines, Tessellation* tessellation);

} // namespace Ormel::Polygonal
