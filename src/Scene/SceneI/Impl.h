#pragma once
// The operations behind the scene entries, one function per scripting
// function with the entry's parameters and result. They resolve the
// identifiers with the entries' messages and run the scene operations.

#include "Glue/SceneI.h"

namespace Ormel::SceneI::Impl {

// Tree editing and navigation.
std::uint32_t getRoot();
std::uint32_t createOccurrence(const CoreI::String& name, std::uint32_t parent);
CoreI::List<std::uint32_t> createOccurrences(const CoreI::String& name,
                                             const CoreI::List<std::uint32_t>& parents);
std::uint32_t createOccurrenceFromSelection(const CoreI::String& name,
                                            const CoreI::List<std::uint32_t>& children, std::uint32_t parent);
std::uint32_t createOccurrenceFromText(const CoreI::String& text, const CoreI::String& font,
                                       std::int32_t fontSize, const CoreI::ColorAlpha& color);
void deleteOccurrences(const CoreI::List<std::uint32_t>& occurrences);
void deleteEmptyOccurrences(std::uint32_t root);
CoreI::List<std::uint32_t> getChildren(std::uint32_t occurrence);
std::uint32_t getParent(std::uint32_t occurrence);
void setParent(std::uint32_t occurrence, std::uint32_t parent, bool addInParentInstances,
               std::uint32_t insertBefore);
void moveOccurrences(const CoreI::List<std::uint32_t>& occurrences, std::uint32_t destination);
CoreI::String getNodeName(std::uint32_t occurrence);
void renameLongOccurrenceName(std::int32_t maxLength);
void hide(std::uint32_t occurrence);
void show(std::uint32_t occurrence);
void showOnly(std::uint32_t occurrence);
bool getGlobalVisibility(std::uint32_t occurrence);

// Packed tree.
PackedTree getCompleteTree(std::uint32_t root, std::int32_t visibilityMode);
CoreI::List<std::uint32_t> createCompleteTree(const PackedTree& tree, std::uint32_t root, bool replaceRoot);

// Statistics and bounds.
CoreI::List<std::uint32_t> getPartOccurrences(std::uint32_t from);
CoreI::List<std::uint32_t> findPartOccurrencesInAABB(const GeomI::AABB& aabb);
GeomI::AABB getAABB(const CoreI::List<std::uint32_t>& occurrences);
GeomI::OBB getOBB(const CoreI::List<std::uint32_t>& occurrences);
std::uint64_t getPolygonCount(const CoreI::List<std::uint32_t>& occurrences, bool asTriangleCount,
                              bool countOnceEachInstance, bool countHidden);
std::uint64_t getVertexCount(const CoreI::List<std::uint32_t>& occurrences, bool countOnceEachInstance,
                             bool countHidden, bool countPoints);
GetSubTreeStatsResult getSubTreeStats(std::uint32_t root);
CoreI::List<std::uint32_t> getReferencers(std::uint32_t prototype);
CoreI::String computeSubTreeChecksum(std::uint32_t root);

// Part geometry.
std::uint32_t getPartMesh(std::uint32_t part);
std::uint32_t getPartModel(std::uint32_t part);
CoreI::List<std::uint32_t> getPartsMeshes(const CoreI::List<std::uint32_t>& parts);
CoreI::List<std::uint32_t> getPartsModels(const CoreI::List<std::uint32_t>& parts);
void setPartMesh(std::uint32_t part, std::uint32_t mesh);
void setPartModel(std::uint32_t part, std::uint32_t model);
CoreI::List<GeomI::Matrix4> getPartsTransforms(const CoreI::List<std::uint32_t>& parts);
GetPartsTransformsIndexedResult getPartsTransformsIndexed(const CoreI::List<std::uint32_t>& parts);
void setPartsTransforms(const CoreI::List<std::uint32_t>& parts,
                        const CoreI::List<GeomI::Matrix4>& transforms);
void setPartsTransformsIndexed(const CoreI::List<std::uint32_t>& parts,
                               const CoreI::List<std::int32_t>& indices,
                               const CoreI::List<GeomI::Matrix4>& transforms);
CoreI::List<std::uint32_t> createPartsFromMeshes(const CoreI::List<std::uint32_t>& occurrences,
                                                 const CoreI::List<std::uint32_t>& meshes);
std::uint32_t getPartActiveShape(std::uint32_t part);
CoreI::List<std::uint32_t> listPartSubMaterials(std::uint32_t part);

} // namespace Ormel::SceneI::Impl
