// Separating the polygons of an edge: cutting it open, and splitting a
// non-manifold edge into manifold ones by pairing its polygons.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cstdint>

namespace Ormel::Polygonal {

namespace {

// The ends that became non-manifold are split, one per fan.
void splitEnds(Vertex* first, Vertex* second) {
    for (Vertex* end : {first, second})
        if (end->getConnectivity() == Element::NonManifold)
            end->splitNonManifold(nullptr);
}

// The pairing of a non-manifold edge's polygons with the largest total score,
// by exhaustive search: polygons in index order, each one's partners tried
// from the best score down, then the polygon alone; on equal totals the
// first pairing found stays.
class PairingSearch {
public:
    explicit PairingSearch(std::vector<std::vector<double>> scores)
        : scores_(std::move(scores)), partner_(scores_.size(), -1), best_(scores_.size(), -1) {}

    std::vector<std::int32_t> run() {
        visit(0, 0);
        return best_;
    }

private:
    void visit(std::size_t i, double total) {
        const std::size_t n = scores_.size();
        while (i < n && partner_[i] != -1)
            ++i;
        if (i == n) {
            if (!found_ || total > bestTotal_) {
                found_ = true;
                bestTotal_ = total;
                best_ = partner_;
            }
            return;
        }
        std::vector<std::size_t> candidates;
        for (std::size_t j = i + 1; j < n; ++j)
            if (partner_[j] == -1 && scores_[i][j] >= 0)
                candidates.push_back(j);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](std::size_t a, std::size_t b) { return scores_[i][a] > scores_[i][b]; });
        for (std::size_t j : candidates) {
            partner_[i] = static_cast<std::int32_t>(j);
            partner_[j] = static_cast<std::int32_t>(i);
            visit(i + 1, total + scores_[i][j]);
            partner_[i] = partner_[j] = -1;
        }
        partner_[i] = static_cast<std::int32_t>(i);
        visit(i + 1, total);
        partner_[i] = -1;
    }

    std::vector<std::vector<double>> scores_;
    std::vector<std::int32_t> partner_;
    std::vector<std::int32_t> best_;
    double bestTotal_ = 0;
    bool found_ = false;
};

} // namespace

void Edge::cut(std::vector<Edge*>* created) {
    if (isBoundary())
        return;
    Vertex* first = first_;
    Vertex* second = second_;
    Tessellation* mesh = mesh_;
    for (Element* element : getIncidentElementVector()) {
        auto* polygon = static_cast<Polygon*>(element);
        Edge* own = Tessellation::createEdge(mesh, first, second);
        // The last replacement removes this edge.
        polygon->replaceEdge(polygon->indexOfEdge(this), own, true, true, nullptr, true);
        if (created != nullptr)
            created->push_back(own);
    }
    splitEnds(first, second);
}

std::vector<Edge*> Edge::splitNonManifold() {
    std::vector<Edge*> result;
    std::vector<Polygon*> polygons;
    for (Element* element : getIncidentElementVector())
        polygons.push_back(static_cast<Polygon*>(element));
    const std::size_t n = polygons.size();
    if (n >= 17)
        return result;
    std::vector<std::vector<double>> scores(n, std::vector<double>(n, -1));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const bool bitI = polygons[i]->runsFromFirstVertex(polygons[i]->indexOfEdge(this));
            const bool bitJ = polygons[j]->runsFromFirstVertex(polygons[j]->indexOfEdge(this));
            if (bitI == bitJ)
                continue;
            const double agreement = (1 + polygons[i]->computeNormal().dot(polygons[j]->computeNormal())) / 2;
            scores[i][j] = scores[j][i] = agreement * agreement;
        }
    const std::vector<std::int32_t> partner = PairingSearch(scores).run();
    std::vector<std::vector<Polygon*>> groups;
    for (std::size_t i = 0; i < n; ++i)
        if (partner[i] > static_cast<std::int32_t>(i))
            groups.push_back({polygons[i], polygons[static_cast<std::size_t>(partner[i])]});
    for (std::size_t i = 0; i < n; ++i)
        if (partner[i] == static_cast<std::int32_t>(i))
            groups.push_back({polygons[i]});
    Vertex* first = first_;
    Vertex* second = second_;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        Edge* own = Tessellation::createEdge(mesh_, first, second);
        for (Polygon* polygon : groups[g])
            polygon->replaceEdge(polygon->indexOfEdge(this), own, true, true, nullptr, true);
        result.push_back(own);
    }
    splitEnds(first, second);
    return result;
}

} // namespace Ormel::Polygonal
