// The local half of requadification: edge decisions with their
// propagation, the enumeration of every vertex's combinations and their
// scores.

#include "Polygonal/EdgeSwaps/TriangleShape.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Requadify/RequadifierRecords.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace Ormel::Polygonal {

namespace {

constexpr std::size_t requadMaxCombinations = 100;
constexpr std::size_t requadFixedPatternValence = 24;

bool requadIsDiagonal(const Edge* edge) { return edge->hasProcessFlag(requadDiagonalMark); }
bool requadIsKept(const Edge* edge) { return edge->hasProcessFlag(requadKeptMark); }

bool requadHasVertex(const Edge* edge, const Vertex* vertex) {
    return edge->getFirstVertex() == vertex || edge->getSecondVertex() == vertex;
}

double requadStraightFactor(double angle) { return 1 - std::fabs(angle - M_PI) / M_PI; }

} // namespace

bool Requadifier::CombinationOrder::operator()(const VertexCombination& a, const VertexCombination& b) const {
    if (a.score != b.score)
        return a.score > b.score;
    return a.diagonals < b.diagonals;
}

void Requadifier::undo(std::vector<Edge*>& diagonalChanges, std::size_t diagonalMark,
                       std::vector<Edge*>& keptChanges, std::size_t keptMark) {
    for (std::size_t i = diagonalMark; i < diagonalChanges.size(); ++i)
        diagonalChanges[i]->clearProcessFlag(requadDiagonalMark);
    diagonalChanges.resize(diagonalMark);
    for (std::size_t i = keptMark; i < keptChanges.size(); ++i)
        keptChanges[i]->clearProcessFlag(requadKeptMark);
    keptChanges.resize(keptMark);
}

bool Requadifier::keepEdge(Edge* edge, std::vector<Edge*>& diagonalChanges, std::vector<Edge*>& keptChanges,
                           std::int32_t depth) {
    if (requadIsDiagonal(edge) || requadIsKept(edge))
        return false;
    const std::size_t diagonalMark = diagonalChanges.size();
    const std::size_t keptMark = keptChanges.size();
    edge->setProcessFlag(requadKeptMark);
    keptChanges.push_back(edge);
    if (depth == 1)
        return true;
    const std::int32_t next = depth < 0 ? depth : depth - 1;
    for (auto* node = edge->getIncidentElements(); node != nullptr; node = node->next) {
        auto* polygon = static_cast<Polygon*>(node->value);
        if (!polygon->isTriangle())
            continue;
        Edge* open = nullptr;
        int openCount = 0;
        for (std::int32_t i = 0; i < 3; ++i) {
            Edge* other = polygon->getEdge(i);
            if (other != edge && !requadIsKept(other)) {
                open = other;
                ++openCount;
            }
        }
        // Two kept sides: the third must be the triangle's diagonal.
        if (openCount == 1 && !requadIsDiagonal(open) &&
            !dissolveEdge(open, diagonalChanges, keptChanges, next)) {
            undo(diagonalChanges, diagonalMark, keptChanges, keptMark);
            return false;
        }
    }
    return true;
}

bool Requadifier::dissolveEdge(Edge* edge, std::vector<Edge*>& diagonalChanges, std::vector<Edge*>& keptChanges,
                               std::int32_t depth) {
    if (requadIsDiagonal(edge) || requadIsKept(edge) || !edge->hasProcessFlag(requadCandidateMark))
        return false;
    const std::size_t diagonalMark = diagonalChanges.size();
    const std::size_t keptMark = keptChanges.size();
    edge->setProcessFlag(requadDiagonalMark);
    diagonalChanges.push_back(edge);
    for (auto* node = edge->getIncidentElements(); node != nullptr; node = node->next) {
        auto* polygon = static_cast<Polygon*>(node->value);
        if (!polygon->isTriangle())
            continue;
        for (std::int32_t i = 0; i < 3; ++i) {
            Edge* other = polygon->getEdge(i);
            if (other == edge || requadIsKept(other))
                continue;
            // A triangle holds one diagonal: its other sides are kept.
            if (requadIsDiagonal(other) || !keepEdge(other, diagonalChanges, keptChanges, depth)) {
                undo(diagonalChanges, diagonalMark, keptChanges, keptMark);
                return false;
            }
        }
    }
    return true;
}

bool Requadifier::applyCombination(Vertex* vertex, const VertexCombination& combination,
                                   std::vector<Edge*>& diagonalChanges, std::vector<Edge*>& keptChanges) {
    const std::vector<Edge*>& edges = recordOf(vertex)->edges;
    const std::size_t count = std::min(edges.size(), combination.diagonals.size());
    // An edge already decided the other way (or that cannot be a diagonal)
    // fails the combination whatever comes before it: refuse it before any
    // propagation.
    for (std::size_t i = 0; i < count; ++i) {
        const Edge* edge = edges[i];
        if (combination.diagonals[i] ? !requadIsDiagonal(edge) &&
                                           (requadIsKept(edge) || !edge->hasProcessFlag(requadCandidateMark))
                                     : requadIsDiagonal(edge))
            return false;
    }
    const std::size_t diagonalMark = diagonalChanges.size();
    const std::size_t keptMark = keptChanges.size();
    for (std::size_t i = 0; i < count; ++i) {
        Edge* edge = edges[i];
        bool done = true;
        if (combination.diagonals[i]) {
            if (!requadIsDiagonal(edge))
                done = dissolveEdge(edge, diagonalChanges, keptChanges, -1);
        } else if (!requadIsKept(edge)) {
            done = keepEdge(edge, diagonalChanges, keptChanges, -1);
        }
        if (!done) {
            undo(diagonalChanges, diagonalMark, keptChanges, keptMark);
            return false;
        }
    }
    return true;
}

bool Requadifier::isApplicable(Vertex* vertex, const VertexCombination& combination) {
    // The scratch lists are reused: this test never nests in itself.
    scratchDiagonals_.clear();
    scratchKept_.clear();
    const bool applicable = applyCombination(vertex, combination, scratchDiagonals_, scratchKept_);
    undo(scratchDiagonals_, 0, scratchKept_, 0);
    return applicable;
}

// ------------------------------------------------------------ quad sides

Edge* Requadifier::quadSide(Vertex* vertex, Edge* from, bool forward, Edge* towards) {
    Vertex* far = from->getOtherVertex(vertex);
    const bool startsHere = from->getFirstVertex() == vertex;
    Polygon* triangle = nullptr;
    for (auto* node = from->getIncidentElements(); node != nullptr; node = node->next) {
        auto* polygon = static_cast<Polygon*>(node->value);
        const bool bit = polygon->runsFromFirstVertex(polygon->indexOfEdge(from));
        if (forward ? bit == startsHere : bit != startsHere) {
            triangle = polygon;
            break;
        }
    }
    if (triangle == nullptr || !triangle->isTriangle())
        return nullptr;
    if (triangle->getOtherEdgeAtVertex(from, vertex) == towards) {
        // Both kept edges in one triangle: the quad is this triangle and the
        // one across its edge opposite the vertex.
        Edge* opposite = nullptr;
        for (std::int32_t i = 0; i < 3; ++i)
            if (!requadHasVertex(triangle->getEdge(i), vertex))
                opposite = triangle->getEdge(i);
        Polygon* across = opposite != nullptr ? opposite->getOtherPolygon(triangle) : nullptr;
        if (across == nullptr || !across->isTriangle())
            return nullptr;
        return across->getOtherEdgeAtVertex(opposite, far);
    }
    return triangle->getOtherEdgeAtVertex(from, far);
}

std::size_t Requadifier::AngleKeyHash::operator()(const AngleKey& key) const {
    const std::hash<const void*> hash;
    std::size_t seed = hash(key.at);
    seed ^= hash(key.first) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= hash(key.second) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

double Requadifier::angleBetweenAt(Vertex* at, Edge* first, Edge* second) {
    const auto [entry, added] = angleCache_.try_emplace(AngleKey{at, first, second}, 0.0);
    if (added)
        entry->second = computeAngleBetweenAt(at, first, second);
    return entry->second;
}

double Requadifier::computeAngleBetweenAt(Vertex* at, Edge* first, Edge* second) {
    // The smaller of the two turns that succeed: the side inside the quads.
    double best = -1;
    std::vector<Polygon*>& polygons = scratchPolygons_;
    for (int direction = 0; direction < 2; ++direction) {
        polygons.clear();
        if (!at->collectPolygonsBetween(direction == 0 ? first : second, direction == 0 ? second : first, polygons))
            continue;
        double sum = 0;
        for (Polygon* polygon : polygons)
            sum += polygon->getAngleAtVertex(at);
        if (best < 0 || sum < best)
            best = sum;
    }
    return best;
}

double Requadifier::straightness(Vertex* vertex, Edge* edge, Edge* first, Edge* second) {
    if (first == nullptr && second == nullptr)
        return -1;
    Vertex* far = edge->getOtherVertex(vertex);
    const bool half = first == nullptr || second == nullptr;
    if (first == nullptr)
        first = edge;
    if (second == nullptr)
        second = edge;
    if (first == second || !requadHasVertex(first, far) || !requadHasVertex(second, far))
        return -1;
    double angle = angleBetweenAt(far, first, second);
    if (angle < 0)
        return -1;
    // Against the kept edge itself the ideal is a right angle.
    if (half)
        angle = 2 * std::fabs(angle - M_PI / 2) + M_PI;
    return angle;
}

// ------------------------------------------------------------ the scorer

bool Requadifier::pushKept(Scorer& scorer, Edge* edge) {
    const std::size_t n = scorer.kept.size();
    scorer.kept.push_back(edge);
    scorer.sides.emplace_back(nullptr, nullptr);
    Scorer::PushUndo undoRecord;
    if (n >= 1) {
        Edge* previous = scorer.kept[n - 1];
        undoRecord.previousSecond = scorer.sides[n - 1].second;
        scorer.sides[n].first = quadSide(scorer.vertex, edge, false, previous);
        scorer.sides[n - 1].second = quadSide(scorer.vertex, previous, true, edge);
        bool failed = false;
        if (scorer.sides[n - 1].first != nullptr) {
            const double value =
                straightness(scorer.vertex, previous, scorer.sides[n - 1].first, scorer.sides[n - 1].second);
            if (value < 0) {
                failed = true;
            } else {
                scorer.straightnesses.push_back(value);
                undoRecord.straightness = true;
            }
        }
        if (!failed && scorer.sides[n - 1].second != nullptr && scorer.sides[n].first != nullptr) {
            Vertex* corner = scorer.sides[n - 1].second->getCommonVertex(scorer.sides[n].first);
            const double value =
                corner == nullptr ? -1 : angleBetweenAt(corner, scorer.sides[n - 1].second, scorer.sides[n].first);
            if (value < 0) {
                failed = true;
            } else {
                scorer.corners.push_back(value);
                undoRecord.corner = true;
            }
        }
        if (failed) {
            if (undoRecord.straightness)
                scorer.straightnesses.pop_back();
            scorer.sides[n - 1].second = undoRecord.previousSecond;
            scorer.kept.pop_back();
            scorer.sides.pop_back();
            return false;
        }
    }
    scorer.undos.push_back(undoRecord);
    return true;
}

void Requadifier::popKept(Scorer& scorer) {
    const Scorer::PushUndo undoRecord = scorer.undos.back();
    scorer.undos.pop_back();
    if (undoRecord.corner)
        scorer.corners.pop_back();
    if (undoRecord.straightness)
        scorer.straightnesses.pop_back();
    const std::size_t n = scorer.kept.size();
    if (n >= 2)
        scorer.sides[n - 2].second = undoRecord.previousSecond;
    scorer.kept.pop_back();
    scorer.sides.pop_back();
}

double Requadifier::score(Scorer& scorer, const VertexCombination& combination) {
    const std::size_t k = scorer.kept.size();
    if (k <= 1)
        return -1;
    if (k == 2) {
        Edge* diagonal = nullptr;
        int count = 0;
        for (std::size_t i = 0; i < combination.diagonals.size(); ++i)
            if (combination.diagonals[i]) {
                diagonal = (*scorer.edges)[i];
                ++count;
            }
        if (count != 1)
            return -1;
        Polygon* first = diagonal->getPolygonWithOrientation(true);
        Polygon* second = diagonal->getPolygonWithOrientation(false);
        if (first == nullptr || second == nullptr || !first->isTriangle() || !second->isTriangle())
            return 1 / 1e12;
        const Vertex* corners[4] = {diagonal->getFirstVertex(),
                                    second->getOppositeVertex(second->indexOfEdge(diagonal)),
                                    diagonal->getSecondVertex(),
                                    first->getOppositeVertex(first->indexOfEdge(diagonal))};
        const Geom::Point3 axis = (first->computeNormal() + second->computeNormal()).normalized();
        double deviation = 0;
        double largest = 0;
        for (int i = 0; i < 4; ++i) {
            const Geom::Point3& p = corners[i]->position;
            const Geom::Point3& previous = corners[(i + 3) % 4]->position;
            const Geom::Point3& next = corners[(i + 1) % 4]->position;
            // The interior angle of the counter-clockwise quad at p.
            double angle = signedAngleAbout(next - p, previous - p, axis);
            if (angle < 0)
                angle += 2 * M_PI;
            largest = std::max(largest, angle);
            deviation += std::fabs(M_PI / 2 - angle);
        }
        if (largest > M_PI)
            return -1;
        return deviation < 1e-12 ? 1e12 : 1 / deviation;
    }

    Vertex* vertex = scorer.vertex;
    const bool boundary = vertex->isBoundary();
    const double sides = static_cast<double>(boundary ? k + 1 : k);
    const double ideal = (sides - 2) * M_PI / sides;
    Edge* first = scorer.kept.front();
    Edge* last = scorer.kept.back();
    // Close the fan for the first and last kept edges, then empty the
    // closing sides again.
    scorer.sides.front().first = quadSide(vertex, first, false, last);
    scorer.sides.back().second = quadSide(vertex, last, true, first);
    auto reopen = [&scorer] {
        scorer.sides.front().first = nullptr;
        scorer.sides.back().second = nullptr;
    };
    const double f1 = straightness(vertex, first, scorer.sides.front().first, scorer.sides.front().second);
    const double f2 = straightness(vertex, last, scorer.sides.back().first, scorer.sides.back().second);
    if (f1 < 0 || f2 < 0) {
        reopen();
        return -1;
    }
    double straight = requadStraightFactor(f1) * requadStraightFactor(f2);
    for (double s : scorer.straightnesses)
        straight *= requadStraightFactor(s);
    double corner = 1;
    for (double c : scorer.corners)
        corner *= 1 - std::fabs(c - ideal) / (2 * M_PI);
    if (!boundary && scorer.sides.back().second != nullptr && scorer.sides.front().first != nullptr) {
        Vertex* at = scorer.sides.back().second->getCommonVertex(scorer.sides.front().first);
        const double closing =
            at == nullptr ? -1 : angleBetweenAt(at, scorer.sides.back().second, scorer.sides.front().first);
        if (closing < 0) {
            reopen();
            return -1;
        }
        corner *= 1 - std::fabs(closing - ideal) / (2 * M_PI);
    }
    reopen();
    return 0.8 * straight + 0.2 * corner;
}

// ------------------------------------------------------------ enumeration

void Requadifier::explore(Scorer& scorer, std::size_t index, std::set<VertexCombination, CombinationOrder>& found) {
    const std::vector<Edge*>& edges = *scorer.edges;
    std::size_t pushes = 0;
    auto popPushes = [&] {
        for (; pushes > 0; --pushes)
            popKept(scorer);
    };
    std::size_t i = index;
    for (; i < edges.size(); ++i) {
        Edge* edge = edges[i];
        if (requadIsKept(edge)) {
            if (!pushKept(scorer, edge)) {
                popPushes();
                return;
            }
            ++pushes;
        } else if (!requadIsDiagonal(edge)) {
            break;
        }
    }
    if (found.size() >= requadMaxCombinations) {
        double bound = 1e12;
        if (!scorer.straightnesses.empty()) {
            double product = 1;
            for (double s : scorer.straightnesses)
                product *= requadStraightFactor(s);
            bound = 0.8 * product + 0.2;
        }
        if (std::prev(found.end())->score > bound) {
            popPushes();
            return;
        }
    }
    if (i < edges.size()) {
        Edge* edge = edges[i];
        std::vector<Edge*> diagonals;
        std::vector<Edge*> kept;
        if (keepEdge(edge, diagonals, kept, 2)) {
            if (!pushKept(scorer, edge)) {
                undo(diagonals, 0, kept, 0);
                popPushes();
                return;
            }
            explore(scorer, i + 1, found);
            popKept(scorer);
            undo(diagonals, 0, kept, 0);
        }
        if (edge->hasProcessFlag(requadCandidateMark) && dissolveEdge(edge, diagonals, kept, 2)) {
            explore(scorer, i + 1, found);
            undo(diagonals, 0, kept, 0);
        }
    } else {
        std::size_t keptCount = 0;
        VertexCombination combination;
        for (Edge* edge : edges) {
            keptCount += requadIsKept(edge) ? 1 : 0;
            combination.diagonals.push_back(requadIsDiagonal(edge));
        }
        const bool accepted = keptCount > 2 || ((keptCount == 0 || keptCount == 2) && !scorer.vertex->isManifold());
        if (accepted) {
            combination.score = score(scorer, combination);
            if (combination.score > 0) {
                found.insert(combination);
                if (found.size() > requadMaxCombinations)
                    found.erase(std::prev(found.end()));
            }
        }
    }
    popPushes();
}

std::vector<Requadifier::VertexCombination> Requadifier::enumerateCombinations(Vertex* vertex) {
    // The cache serves this vertex only: records and cracks may change the
    // mesh between two enumerations.
    angleCache_.clear();
    const std::vector<Edge*>& edges = recordOf(vertex)->edges;
    std::set<VertexCombination, CombinationOrder> found;
    auto freshScorer = [&] {
        Scorer scorer;
        scorer.vertex = vertex;
        scorer.edges = &edges;
        scorer.kept.reserve(edges.size());
        scorer.sides.reserve(edges.size());
        return scorer;
    };
    if (edges.size() < requadFixedPatternValence) {
        Scorer scorer = freshScorer();
        explore(scorer, 0, found);
    } else {
        // Three fixed patterns: keep all, and the two alternations.
        auto formAndInsert = [&](const std::function<bool(std::vector<Edge*>&, std::vector<Edge*>&)>& form) {
            std::vector<Edge*> diagonals;
            std::vector<Edge*> kept;
            if (form(diagonals, kept)) {
                VertexCombination combination;
                Scorer scorer = freshScorer();
                bool pushed = true;
                for (Edge* edge : edges) {
                    combination.diagonals.push_back(requadIsDiagonal(edge));
                    if (pushed && !requadIsDiagonal(edge))
                        pushed = pushKept(scorer, edge);
                }
                combination.score = pushed ? score(scorer, combination) : -1;
                found.insert(combination);
            }
            undo(diagonals, 0, kept, 0);
        };
        formAndInsert([&](std::vector<Edge*>& diagonals, std::vector<Edge*>& kept) {
            for (Edge* edge : edges) {
                if (requadIsKept(edge))
                    continue;
                if (requadIsDiagonal(edge) || !keepEdge(edge, diagonals, kept, -1))
                    break;
            }
            return true;
        });
        for (std::size_t parity = 0; parity < 2; ++parity)
            formAndInsert([&](std::vector<Edge*>& diagonals, std::vector<Edge*>& kept) {
                for (std::size_t i = 0; i < edges.size(); ++i) {
                    Edge* edge = edges[i];
                    if (i % 2 == parity) {
                        if (!requadIsKept(edge) && !keepEdge(edge, diagonals, kept, -1))
                            return false;
                    } else if (!requadIsDiagonal(edge) && !dissolveEdge(edge, diagonals, kept, -1)) {
                        return false;
                    }
                }
                return true;
            });
        while (found.size() > requadMaxCombinations)
            found.erase(std::prev(found.end()));
    }
    return {found.begin(), found.end()};
}

} // namespace Ormel::Polygonal
