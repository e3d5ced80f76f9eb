/*
 * Builds one navigation mesh from the scene's colliders with Recast and walks agents on it with a
 * Detour crowd. Surfaces, sources and carving obstacles only raise a dirty flag; the next query,
 * destination request or update goes through EnsureBuilt, which rebuilds when the flag is set. A
 * build runs in stages that each return an error text. An update copies transform moves and
 * changed parameters into the crowd, steps it, then writes positions and headings back. An agent's
 * state is split between the component's private fields and its crowd slot, so path changes, warps
 * and removal touch both.
 */
#include "platform/nav/Navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>
#include "platform/scene/EngineApi.h"
#pragma GCC diagnostic pop

namespace tb {

namespace {

// Field by field: the struct has padding after its byte fields, which a byte compare would read.
bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    // Exact compares suffice because both sides come out of ParamsOf, which replaces non-finite
    // fields; a NaN would never equal itself and would force an update each frame.
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.separationWeight == b.separationWeight &&
           a.updateFlags == b.updateFlags && a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.queryFilterType == b.queryFilterType && a.userData == b.userData;
}

constexpr unsigned short POLY_FLAG_WALK = 1;  // every polygon; the default query filter needs a flag
constexpr int MAX_PATH_POLYS = 256;           // the crowd's corridors hold this many
// A straight path is cut off after this many corners; CorridorLength makes up for the missing
// rest.
constexpr int MAX_CORNERS = 256;
// Lower limit of the stopping distance: with stoppingDistance 0 an agent still counts as arrived
// this close to the end, and is then placed exactly on it.
constexpr float ARRIVE_DISTANCE = 0.05f;
// Limit on the columns of the voxel grid, width times height, checked before the heightfield is
// allocated. At cellSize 0.1 it allows a square of about 707 by 707 units.
constexpr int MAX_GRID_CELLS = 50'000'000;

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Recast's messages, kept to name the step that failed.
class BuildContext : public rcContext {
public:
    // Logging must be on, or rcContext drops messages before they reach doLog.
    BuildContext() : rcContext(true) {}
    // Text of the latest error; a later one replaces it.
    std::string last;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // A negative length cast to size_t would become a huge count, hence the floor at 0.
        if (category == RC_LOG_ERROR) last.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

// Triangles for Recast: three floats per vertex in verts, three vertex indices per triangle in
// tris, and one area mark per triangle in areas. After each AddBox, areas has exactly tris.size()
// / 3 entries; Recast reads the arrays in step.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    bool anyWalkable = false;

    // The 12 triangles of a box, wound so that their normals point outwards.
    void AddBox(Vec3 center, Quat rotation, Vec3 half, bool walkable, float slope) {
        const Vec3 X = rotation * Vec3(half.x, 0, 0), Y = rotation * Vec3(0, half.y, 0),
                   Z = rotation * Vec3(0, 0, half.z);
        // Each row is a face's outward half axis followed by its two edge directions u and v,
        // chosen so that u cross v points along the first entry: Y cross Z gives X. Swapping a
        // pair would flip the normal, and a floor facing down fails the slope test.
        const Vec3 faces[6][3] = {{X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X}};
        // Taken before the faces are appended, so that only this box's triangles are marked below.
        const int first = static_cast<int>(tris.size() / 3);
        for (const auto& f : faces) {
            const Vec3 c = center + f[0], u = f[1], v = f[2];
            const Vec3 p[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
            // Faces share no vertices, so a box adds 24 of them. For the second face of the first
            // box base is 4, giving triangles 4, 5, 6 and 4, 6, 7.
            const int base = static_cast<int>(verts.size() / 3);
            for (const Vec3& q : p) verts.insert(verts.end(), {q.x, q.y, q.z});
            tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        const int count = static_cast<int>(tris.size() / 3) - first;
        // Triangles start as RC_NULL_AREA, which Recast still rasterizes as solid. A box that
        // isn't walkable keeps this mark and so blocks without being walked on.
        areas.resize(areas.size() + static_cast<size_t>(count), RC_NULL_AREA);
        if (walkable) {
            rcContext quiet(false);
            // The indices in tris count from the start of verts, so the whole vertex array goes in
            // while tris and areas are offset to this box.
            rcMarkWalkableTriangles(&quiet, slope, verts.data(), static_cast<int>(verts.size() / 3),
                                    tris.data() + static_cast<ptrdiff_t>(first) * 3, count,
                                    areas.data() + first);
            // A walkable box can still add no floor: tilted 45 degrees about z with a slope limit
            // of 30, its faces lean 45 or 90 degrees and none is marked.
            for (int i = 0; i < count; ++i)
                if (areas[static_cast<size_t>(first) + static_cast<size_t>(i)] != RC_NULL_AREA)
                    anyWalkable = true;
        }
    }

    void AddCollider(const Collider& c, bool walkable, float slope) {
        const ColliderShape s = c.WorldShape();
        // One bad vertex would spoil the bounds of the whole grid, so such a shape is left out.
        if (!s.IsFinite()) return;
        Vec3 half = s.halfExtents;
        if (s.kind == ColliderShape::Kind::Sphere) half = Vec3(s.radius);
        // halfHeight excludes the round caps, so the radius is added along the axis: radius 0.5
        // and halfHeight 0.5 along y give half extents 0.5, 1, 0.5.
        if (s.kind == ColliderShape::Kind::Capsule) {
            half = Vec3(s.radius);
            half[s.axis] = s.halfHeight + s.radius;
        }
        AddBox(s.position, s.rotation, half, walkable, slope);
    }
};

// Recast and Detour objects come from the libraries' own allocators, so the smart pointers below
// need the matching free functions instead of delete.
struct RcHeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct RcCompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct RcContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct RcPolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct RcDetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct DtNavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct DtQueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct DtCrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// --- Building the mesh, stage by stage ----------------------------------------------------------
// Each stage returns what went wrong (empty when it went well); Navigation::Build names the scene.

// The surface's settings, before anything is built.
std::string CheckSurface(const NavMeshSurface& s) {
    // loOpen shuts out the lower bound itself: with lo 0, a cellSize of 0 is rejected while an
    // agentRadius of 0 passes. The upper bound is allowed, and NaN and infinity are rejected.
    auto bad = [](float v, float lo, bool loOpen, float hi) {
        return !std::isfinite(v) || (loOpen ? v <= lo : v < lo) || v > hi;
    };
    if (bad(s.agentRadius, 0, false, 1000))
        return "agentRadius must be a number from 0, got " + std::to_string(s.agentRadius);
    if (bad(s.agentHeight, 0, true, 1000))
        return "agentHeight must be a positive number, got " + std::to_string(s.agentHeight);
    if (bad(s.agentClimb, 0, false, 1000))
        return "agentClimb must be a number from 0, got " + std::to_string(s.agentClimb);
    if (bad(s.agentSlope, 0, false, 89.9f))
        return "agentSlope must be from 0 to 90 degrees, got " + std::to_string(s.agentSlope);
    // MakeConfig divides by both cell sizes, so zero must not get through.
    if (bad(s.cellSize, 0, true, 100))
        return "cellSize must be a positive number, got " + std::to_string(s.cellSize);
    if (bad(s.cellHeight, 0, true, 100))
        return "cellHeight must be a positive number, got " + std::to_string(s.cellHeight);
    // Sizes the crowd's agent pool in Load, so a change counts from the next build on.
    if (s.maxAgents < 1 || s.maxAgents > 4096)
        return "maxAgents must be from 1 to 4096, got " + std::to_string(s.maxAgents);
    return {};
}

// The geometry: the solid colliders of enabled sources, and carving obstacles.
Geometry GatherGeometry(const Engine& engine, const NavMeshSurface& s) {
    Geometry geo;
    engine.ForEachObject([&](GameObject& o) {
        if (!o.ActiveInHierarchy()) return true;
        if (auto* src = o.GetComponent<NavMeshSource>(); src && src->Enabled()) {
            std::vector<Collider*> colliders;
            o.GetComponentsInChildren<Collider>(colliders);
            for (Collider* c : colliders)
                if (c->IsActiveAndEnabled() && !c->isTrigger)
                    geo.AddCollider(*c, src->walkable, s.agentSlope);
        }
        if (auto* obstacle = o.GetComponent<NavMeshObstacle>();
            obstacle && obstacle->Enabled() && obstacle->carve) {
            const Transform& t = o.GetTransform();
            // The absolute value keeps the half extents from going negative under a mirrored
            // scale: size 2 at scale -3 gives 3.
            const Vec3 half = glm::abs(obstacle->size * t.LossyScale()) * 0.5f;
            if (Finite(half) && Finite(t.Position()))
                geo.AddBox(t.Position(), t.Rotation(), half, false, s.agentSlope);
        }
        return true;
    });
    return geo;
}

// Recast's settings: the surface's cells and agent over the geometry's bounds.
std::string MakeConfig(const NavMeshSurface& s, const Geometry& geo, rcConfig& cfg) {
    // Fields not set below, such as borderSize and tileSize, stay 0: the scene is one tile without
    // a border.
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Lengths become whole cells, rounded to the strict side: headroom and radius up, climb down.
    // The default surface gives 20 cells of headroom, 4 of climb and 5 of radius.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Keeps the longest contour edge at about 12 world units whatever the cell size; that is 120
    // cells at 0.1.
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas count cells, so their world size shrinks with cellSize: at 0.1, separate regions below
    // 64 cells (0.64 square units) are dropped, and regions below 400 cells are merged into a
    // neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    // This and the sampling error are world lengths, unlike the cell counts above.
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(geo.verts.data(), static_cast<int>(geo.verts.size() / 3), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in long long, as two large int sides could overflow before the
    // comparison.
    if (static_cast<long long>(cfg.width) * cfg.height > MAX_GRID_CELLS)
        return "cellSize " + std::to_string(s.cellSize) + " is too small for a scene this large";
    return {};
}

// Output of BuildPolygons. It keeps ownership; MakeTileData only borrows the arrays while Detour
// copies them into the tile.
struct PolyMeshes {
    std::unique_ptr<rcPolyMesh, RcPolyMeshDeleter> poly;
    std::unique_ptr<rcPolyMeshDetail, RcDetailDeleter> detail;
};

// Recast: the geometry in voxels (heightfield, filters, compact field, eroded by the agent's
// radius, regions, contours), then its polygons and their detail mesh, every polygon walkable.
std::string BuildPolygons(const rcConfig& cfg, const Geometry& geo, PolyMeshes& out) {
    BuildContext ctx;
    // Reads ctx.last when called, so the message carries whatever error Recast logged up to the
    // failing step.
    auto failed = [&](const char* what) {
        return std::string("Recast could not ") + what + (ctx.last.empty() ? "" : " (" + ctx.last + ")");
    };
    const int nverts = static_cast<int>(geo.verts.size() / 3);
    const int ntris = static_cast<int>(geo.tris.size() / 3);
    std::unique_ptr<rcHeightfield, RcHeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("make the heightfield");
    // The climb doubles as the merge distance: where spans overlap and their tops lie within it,
    // the walkable mark wins over the unwalkable one.
    if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nverts, geo.tris.data(), geo.areas.data(), ntris, *hf,
                              cfg.walkableClimb))
        return failed("rasterize the geometry");
    // The order counts. This filter can turn low obstacles next to a floor walkable; the two after
    // it only take walkability away, at ledges and under low ceilings, and must see its result.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    std::unique_ptr<rcCompactHeightfield, RcCompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return failed("build the compact heightfield");
    // Nothing below reads the heightfield, so its memory is returned before the next large
    // allocations.
    hf.reset();
    // Pulls walkable ground back from walls and edges by the agent's radius, so a path can treat
    // the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failed("erode the walkable area");
    // The regions are grown from this distance field, so it has to be built first.
    if (!rcBuildDistanceField(&ctx, *chf)) return failed("build the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failed("build regions");
    std::unique_ptr<rcContourSet, RcContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return failed("build contours");
    out.poly.reset(rcAllocPolyMesh());
    if (!out.poly || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *out.poly))
        return failed("build polygons");
    out.detail.reset(rcAllocPolyMeshDetail());
    if (!out.detail || !rcBuildPolyMeshDetail(&ctx, *out.poly, *chf, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *out.detail))
        return failed("build the detail mesh");
    rcPolyMesh& pmesh = *out.poly;
    // Marked triangles don't guarantee polygons: with radius 0.5 a ledge 0.8 wide is eroded from
    // both sides until nothing is left.
    if (pmesh.npolys == 0)
        return "the walkable geometry leaves no room for an agent (agentRadius, agentHeight)";
    // Recast leaves the flags at 0, and a polygon without an included flag is refused by the query
    // filters, so paths would find no ground. The area id picks the filter's travel cost; plain
    // ground becomes area 0.
    for (int i = 0; i < pmesh.npolys; ++i) {
        pmesh.flags[i] = POLY_FLAG_WALK;
        if (pmesh.areas[i] == RC_WALKABLE_AREA) pmesh.areas[i] = 0;
    }
    return {};
}

// Detour's mesh data for the polygons (one tile); the caller owns `data` once this succeeds.
std::string MakeTileData(const rcConfig& cfg, const NavMeshSurface& s, const PolyMeshes& meshes,
                         unsigned char*& data, int& dataSize) {
    const rcPolyMesh& pmesh = *meshes.poly;
    const rcPolyMeshDetail& dmesh = *meshes.detail;
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof params);
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    // Detour takes these in world units, so they come from the surface and not from the cell
    // counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The bounding volume tree lets nearest-polygon searches skip most of the tile.
    params.buildBvTree = true;
    // Cleared first, so a failed call leaves the caller with null and no memory to release.
    data = nullptr;
    dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return "Detour could not make the mesh data (too many vertices for one tile?)";
    return {};
}

// Obstacle avoidance qualities 0 (low) to 3 (high); agents use 1.
void SetAvoidanceQualities(dtCrowd& crowd) {
    dtObstacleAvoidanceParams avoid;
    // Copied from slot 0 before the loop overwrites it, so the weights not set below keep Detour's
    // defaults in all four slots.
    std::memcpy(&avoid, crowd.getObstacleAvoidanceParams(0), sizeof avoid);
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = divs[i];
        avoid.adaptiveRings = rings[i];
        avoid.adaptiveDepth = depth[i];
        crowd.setObstacleAvoidanceParams(i, &avoid);
    }
}

}  // namespace

// Starting at the second corner makes empty and single-corner paths 0. Corners (0,0,0), (3,0,0),
// (3,0,4) give 3 + 4 = 7.
float NavMeshPath::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

// State behind Navigation. The query and the crowd point into the mesh, so the mesh is declared
// before them and is destroyed after them.
struct Navigation::Impl {
    std::vector<Ref<NavMeshAgent>> agents;  // registration order
    std::unique_ptr<dtNavMesh, DtNavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query;
    std::unique_ptr<dtCrowd, DtCrowdDeleter> crowd;
    dtQueryFilter filter;
    // Set when something the mesh is built from changes. Build clears it through Forget before it
    // can fail, so a broken scene logs its error once instead of every frame.
    bool dirty = false;
    // True from a successful Load until the next Forget; mesh, query and crowd are all present
    // while it holds.
    bool built = false;
    // Limits the full-crowd warning to one per build, since refused agents try to join on each
    // update.
    bool warnedFull = false;
    int polygons = 0;

    // A planned path in both forms: corners for callers, and the chain of polygons that becomes
    // the agent's corridor. end is where the path really stops, which for a partial path is short
    // of the target.
    struct Plan {
        NavMeshPath path;
        std::vector<dtPolyRef> polys;
        Vec3 end{0, 0, 0};
    };

    // Snaps a point to the closest walkable polygon within extents, measured to each side of p.
    // False without a mesh, for a non-finite point, or when the box holds no polygon; onMesh is
    // then left as it was.
    bool Nearest(Vec3 p, Vec3 extents, dtPolyRef& ref, Vec3& onMesh) const {
        // 0 is Detour's invalid reference, so a query that fails without writing ref also counts
        // as not found.
        ref = 0;
        if (!query || !Finite(p)) return false;
        float pt[3];
        const float ext[3] = {extents.x, extents.y, extents.z};
        // Passing &p.x relies on Vec3 being three floats in a row; the same holds for the other
        // Detour calls here.
        query->findNearestPoly(&p.x, ext, &filter, &ref, pt);
        if (!ref) return false;
        onMesh = Vec3(pt[0], pt[1], pt[2]);
        return true;
    }

    // A path from a point on the mesh (its polygon known) to a target snapped onto the mesh.
    bool PlanPath(Vec3 start, dtPolyRef startRef, Vec3 target, Vec3 extents, Plan& plan) const {
        // Emptied first, so a plan that fails holds no corners from an earlier call.
        plan = Plan{};
        if (!query || !startRef) return false;
        dtPolyRef endRef;
        Vec3 end;
        if (!Nearest(target, extents, endRef, end)) return false;
        dtPolyRef polys[MAX_PATH_POLYS];
        int n = 0;
        const dtStatus status =
            query->findPath(startRef, endRef, &start.x, &end.x, &filter, polys, &n, MAX_PATH_POLYS);
        if (dtStatusFailed(status) || n == 0) return false;
        // Detour reports success even when the target can't be reached and the path stops at the
        // closest polygon found. Comparing the last polygon also catches a path cut off at
        // MAX_PATH_POLYS.
        const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[n - 1] != endRef;
        // The wanted end lies outside the last polygon reached, so it is pulled onto that polygon;
        // the corners and the crowd target then stay on connected ground.
        if (partial) {
            float closest[3];
            query->closestPointOnPoly(polys[n - 1], &end.x, closest, nullptr);
            end = Vec3(closest[0], closest[1], closest[2]);
        }
        float corners[MAX_CORNERS * 3];
        int nc = 0;
        query->findStraightPath(&start.x, &end.x, polys, n, corners, nullptr, nullptr, &nc, MAX_CORNERS);
        for (int i = 0; i < nc; ++i) {
            const float* c = &corners[static_cast<size_t>(i) * 3];
            plan.path.corners.emplace_back(c[0], c[1], c[2]);
        }
        // A plan that succeeds has at least a start and an end, even if no corners came back.
        if (plan.path.corners.empty()) plan.path.corners = {start, end};
        plan.path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
        plan.polys.assign(polys, polys + n);
        plan.end = end;
        return true;
    }

    // Length left along an agent's corridor.
    float CorridorLength(const dtCrowdAgent& ag) const {
        float corners[MAX_CORNERS * 3];
        int nc = 0;
        // Callers pass an active crowd agent, which implies that the query exists too.
        const float* target = ag.corridor.getTarget();
        query->findStraightPath(ag.npos, target, ag.corridor.getPath(), ag.corridor.getPathCount(), corners,
                                nullptr, nullptr, &nc, MAX_CORNERS);
        float total = 0;
        const float* prev = ag.npos;
        for (int i = 0; i < nc; ++i) {
            total += dtVdist(prev, &corners[static_cast<size_t>(i) * 3]);
            prev = &corners[static_cast<size_t>(i) * 3];
        }
        // A full buffer means the corners may stop before the target, so the rest is added as a
        // straight line. If the last corner is the target, this adds 0.
        if (nc == MAX_CORNERS) total += dtVdist(prev, target);
        return total;
    }

    // nearGoal: close to the end of its path the agent walks straight at it; avoiding the mesh's
    // edges would keep it a radius away from an end that lies on an edge.
    static dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, bool nearGoal = false) {
        dtCrowdAgentParams p;
        // Fields not set here, such as userData, must be 0 to compare equal in SameParams.
        std::memset(&p, 0, sizeof p);
        // Non-finite settings are replaced before they reach the crowd's arithmetic: body sizes by
        // usable defaults, acceleration and speed by 0, which leaves the agent standing.
        p.radius = std::isfinite(a.radius) ? std::max(0.01f, a.radius) : 0.5f;
        p.height = std::isfinite(a.height) ? std::max(0.01f, a.height) : 2.0f;
        p.maxAcceleration = std::isfinite(a.acceleration) ? std::max(0.0f, a.acceleration) : 0.0f;
        // Stopping only takes the speed away; the corridor stays, so clearing isStopped lets the
        // agent walk on.
        p.maxSpeed = a.isStopped || !std::isfinite(a.speed) ? 0.0f : std::max(0.0f, a.speed);
        // Ranges grow with the body: a radius of 0.5 looks 6 units around for neighbours and walls
        // and up to 15 along the path for shortcuts.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_SEPARATION | (nearGoal ? 0 : DT_CROWD_OBSTACLE_AVOIDANCE);
        p.obstacleAvoidanceType = 1;
        p.separationWeight = 2;
        // Filter 0 is the one Load sets to POLY_FLAG_WALK.
        p.queryFilterType = 0;
        return p;
    }

    // The agent's slot in the crowd, or null without a crowd, before it has joined, or when the
    // slot is inactive.
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& a) const {
        if (!crowd || a._crowdIndex < 0) return nullptr;
        const dtCrowdAgent* ag = crowd->getAgent(a._crowdIndex);
        return ag && ag->active ? ag : nullptr;
    }
    // The same lookup for callers that change the slot directly. The crowd owns the memory, so the
    // pointer must not be kept across Leave or Forget.
    dtCrowdAgent* EditableAgent(const NavMeshAgent& a) {
        if (!crowd || a._crowdIndex < 0) return nullptr;
        dtCrowdAgent* ag = crowd->getEditableAgent(a._crowdIndex);
        return ag && ag->active ? ag : nullptr;
    }

    // Gives the agent a slot in the crowd at its transform's position less baseOffset. Does
    // nothing without a crowd or when it already has a slot, so callers can repeat it freely.
    void Join(NavMeshAgent& a) {
        if (!crowd || a._crowdIndex >= 0) return;
        const Vec3 p = a.GetTransform().Position() - Vec3(0, a.baseOffset, 0);
        if (!Finite(p)) return;
        const dtCrowdAgentParams params = ParamsOf(a);
        // Returns -1 when every slot is taken. With no polygon nearby it still returns a slot, but
        // in the invalid state, so an index alone doesn't mean the agent is on the mesh.
        a._crowdIndex = crowd->addAgent(&p.x, &params);
        if (a._crowdIndex < 0 && !warnedFull) {
            LogWarning("navigation: the crowd is full; NavMeshAgent on '" + a.GetName() +
                       "' stays put (raise maxAgents of the NavMeshSurface)");
            warnedFull = true;
        }
        // Game code moving the transform from here on warps the agent.
        a._written = a.GetTransform().Position();
        a._hasWritten = true;
    }

    void Leave(NavMeshAgent& a) {
        if (crowd && a._crowdIndex >= 0) crowd->removeAgent(a._crowdIndex);
        // The crowd may give the freed slot to another agent, so the old index must not survive.
        a._crowdIndex = -1;
    }

    // _pathEnd and _lastRemaining keep their old values; they are only used while _hasPath is set.
    void ClearPath(NavMeshAgent& a) {
        a._hasPath = false;
        a._arrived = false;
        a._pathStatus = NavMeshPathStatus::PathInvalid;
        if (crowd && a._crowdIndex >= 0) {
            crowd->resetMoveTarget(a._crowdIndex);
            if (dtCrowdAgent* ag = EditableAgent(a)) {
                // Without this the agent would brake at its acceleration over the next updates
                // instead of stopping at once.
                dtVset(ag->vel, 0, 0, 0);
                dtVset(ag->dvel, 0, 0, 0);
            }
        }
    }

    // Drops the mesh, its queries and the crowd; agents keep their registration and lose their paths.
    void Forget() {
        dirty = false;
        for (const auto& ref : agents)
            if (NavMeshAgent* a = ref.Get()) {
                // With the index gone first, ClearPath resets only the component's fields and
                // leaves the crowd, about to be freed, alone.
                a->_crowdIndex = -1;
                ClearPath(*a);
            }
        // The crowd and the query refer to the mesh, so they go before it.
        crowd.reset();
        query.reset();
        mesh.reset();
        built = false;
        polygons = 0;
    }

    // Detour: the mesh from its tile data (which it then owns), its queries and the crowd.
    std::string Load(unsigned char* data, int dataSize, const NavMeshSurface& s) {
        mesh.reset(dtAllocNavMesh());
        if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
            if (mesh == nullptr) dtFree(data);
            mesh.reset();
            return "Detour could not load the mesh";
        }
        query.reset(dtAllocNavMeshQuery());
        crowd.reset(dtAllocCrowd());
        // The query may visit 4096 nodes per search; a search that runs out ends in a partial
        // path.
        if (!query || dtStatusFailed(query->init(mesh.get(), 4096)) || !crowd ||
            !crowd->init(s.maxAgents, std::max(2.0f, s.agentRadius * 4), mesh.get())) {
            // All three are dropped together, so a half-started set never stays behind with built
            // false.
            crowd.reset();
            query.reset();
            mesh.reset();
            return "Detour could not start its queries";
        }
        SetAvoidanceQualities(*crowd);
        // Paths are planned with this filter and walked with the crowd's filter 0. Both must
        // accept the same polygons, or the crowd would reject corridors planned here.
        filter = dtQueryFilter();
        filter.setIncludeFlags(POLY_FLAG_WALK);
        crowd->getEditableFilter(0)->setIncludeFlags(POLY_FLAG_WALK);
        crowd->getEditableFilter(0)->setExcludeFlags(0);
        built = true;
        warnedFull = false;
        return {};
    }
};

Navigation::Navigation(Engine& engine) : _impl(std::make_unique<Impl>()), _engine(engine) {}

Navigation::~Navigation() = default;

// Only sets the flag, so enabling many sources in a row costs a single build.
void Navigation::MarkDirty() {
    _impl->dirty = true;
}

// Tells of the last build, even while a newer one is pending.
bool Navigation::IsBuilt() const {
    return _impl->built;
}

int Navigation::PolygonCount() const {
    return _impl->polygons;
}

// Counts agents whether or not they stand on the mesh, passing over refs whose object is gone;
// those are removed by the next AddAgent or update.
int Navigation::AgentCount() const {
    int n = 0;
    for (const auto& a : _impl->agents)
        if (a) ++n;
    return n;
}

// The gate for all work that needs the mesh. It may replace the crowd and drop every path, so
// crowd pointers have to be fetched after it.
bool Navigation::EnsureBuilt() {
    if (_impl->dirty) Build();
    return _impl->built;
}

// Starts by dropping the old mesh, so a failure leaves no mesh rather than an outdated one. Agents
// rejoin at the end, but their paths are not planned again.
bool Navigation::Build() {
    Impl& m = *_impl;
    m.Forget();

    NavMeshSurface* surface = _engine.FindFirstActive<NavMeshSurface>();
    // A scene without an enabled surface just has no navigation, so this is not logged as an
    // error.
    if (!surface) return false;
    const NavMeshSurface& s = *surface;
    const SceneInfo* scene = _engine.FindScene(s.GetGameObject().GetScene());
    auto fail = [&](const std::string& why) {
        LogError("navigation mesh of scene '" + (scene ? scene->name : std::string("?")) + "': " + why +
                 "; agents stay put");
        return false;
    };
    if (std::string why = CheckSurface(s); !why.empty()) return fail(why);
    const Geometry geo = GatherGeometry(_engine, s);
    // Must come before MakeConfig: rcCalcBounds reads the first vertex, which doesn't exist when
    // no geometry was gathered.
    if (!geo.anyWalkable) return fail("no walkable geometry (no enabled NavMeshSource with a floor)");
    rcConfig cfg;
    if (std::string why = MakeConfig(s, geo, cfg); !why.empty()) return fail(why);
    PolyMeshes meshes;
    if (std::string why = BuildPolygons(cfg, geo, meshes); !why.empty()) return fail(why);
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (std::string why = MakeTileData(cfg, s, meshes, data, dataSize); !why.empty()) return fail(why);
    if (std::string why = m.Load(data, dataSize, s); !why.empty()) return fail(why);
    m.polygons = meshes.poly->npolys;
    // Agents enabled before the mesh existed have been waiting in the list without a slot.
    for (const auto& ref : m.agents)
        if (NavMeshAgent* a = ref.Get(); a && a->IsActiveAndEnabled()) m.Join(*a);
    return true;
}

bool Navigation::SamplePosition(Vec3 position, Vec3& onMesh) {
    // The result can be ignored, as Nearest returns false when there is no query.
    EnsureBuilt();
    dtPolyRef ref;
    return _impl->Nearest(position, searchExtents, ref, onMesh);
}

bool Navigation::CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
    // Cleared before any check, so each false return leaves an empty, invalid path.
    path = NavMeshPath{};
    if (!EnsureBuilt()) return false;
    dtPolyRef startRef;
    Vec3 start;
    // The path begins at the snapped point, which can differ from `from`.
    if (!_impl->Nearest(from, searchExtents, startRef, start)) return false;
    Impl::Plan plan;
    if (!_impl->PlanPath(start, startRef, to, searchExtents, plan)) return false;
    path = plan.path;
    return true;
}

void Navigation::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Update) return;
    UpdateAgents(_engine.GetTime().deltaTime);
}

// A second call for a registered agent changes nothing. Before the first build the agent is only
// listed, and Build gives it its slot.
void Navigation::AddAgent(NavMeshAgent& agent) {
    Impl& m = *_impl;
    if (agent._registered) return;
    std::erase_if(m.agents, [](const Ref<NavMeshAgent>& r) { return r.IsMissing(); });
    m.agents.emplace_back(&agent);
    agent._registered = true;
    if (m.built) m.Join(agent);
}

void Navigation::RemoveAgent(NavMeshAgent& agent) {
    Impl& m = *_impl;
    // ClearPath goes first because it reaches the slot through the index that Leave clears.
    m.ClearPath(agent);
    m.Leave(agent);
    agent._registered = false;
    const Id id = agent.GetId();
    std::erase_if(m.agents, [id](const Ref<NavMeshAgent>& r) { return r.GetId() == id; });
}

void Navigation::UpdateAgents(float dt) {
    Impl& m = *_impl;
    // Written as !(dt > 0) so that NaN is refused as well as 0. In a paused frame transforms stay
    // as they are, and moves made meanwhile are noticed by the next running update.
    if (!EnsureBuilt() || !(dt > 0) || !std::isfinite(dt)) return;
    std::erase_if(m.agents, [](const Ref<NavMeshAgent>& r) { return r.IsMissing(); });
    // Take up what game code changed.
    for (const auto& ref : m.agents) {
        NavMeshAgent* a = ref.Get();
        if (!a->IsActiveAndEnabled()) continue;
        // Agents turned away by a full crowd try again here and get in once a slot is free.
        if (a->_crowdIndex < 0) m.Join(*a);
        if (a->_crowdIndex < 0) continue;
        // An exact compare works because _written was read back from the transform, not computed.
        // If no mesh is near the new place, the warp changes nothing and an agent still on the
        // mesh is put back by the loop below.
        if (a->_hasWritten && a->GetTransform().Position() != a->_written)
            AgentWarp(*a, a->GetTransform().Position() - Vec3(0, a->baseOffset, 0));
        // Uses the distance left after the previous update. A radius of 0.5 switches 1 unit before
        // the end, a radius of 1 switches at 2.
        const bool nearGoal =
            a->_hasPath && !a->_arrived && a->_lastRemaining < std::max(1.0f, 2 * a->radius);
        const dtCrowdAgentParams params = Impl::ParamsOf(*a, nearGoal);
        const dtCrowdAgent* ag = m.CrowdAgent(*a);
        if (ag && !SameParams(ag->params, params)) m.crowd->updateAgentParameters(a->_crowdIndex, &params);
    }
    m.crowd->update(dt, nullptr);
    for (const auto& ref : m.agents) {
        NavMeshAgent* a = ref.Get();
        if (!a || !a->IsActiveAndEnabled()) continue;
        dtCrowdAgent* ag = m.EditableAgent(*a);
        // An agent off the mesh has no meaningful crowd position, so its transform is left alone.
        if (!ag || ag->state == DT_CROWDAGENT_STATE_INVALID) continue;
        if (a->_hasPath && !a->_arrived) {
            const float left = AgentRemainingDistance(*a);
            a->_lastRemaining = left;
            const float stop = std::isfinite(a->stoppingDistance)
                                   ? std::max(a->stoppingDistance, ARRIVE_DISTANCE)
                                   : ARRIVE_DISTANCE;
            // On arrival the crowd target is dropped, but _hasPath and _pathEnd stay, so the
            // destination can still be read until the path is cleared.
            if (left <= stop) {
                const dtPolyRef last = ag->corridor.getLastPoly();
                m.crowd->resetMoveTarget(a->_crowdIndex);
                // Only an agent practically at the end is moved onto it; one halted by a larger
                // stoppingDistance stays where it is. The corridor is reset along with npos so
                // that the two agree on the polygon.
                if (left <= ARRIVE_DISTANCE && last) {
                    ag->corridor.reset(last, &a->_pathEnd.x);
                    dtVcopy(ag->npos, &a->_pathEnd.x);
                }
                dtVset(ag->vel, 0, 0, 0);
                dtVset(ag->dvel, 0, 0, 0);
                a->_arrived = true;
            }
        }
        Transform& t = a->GetTransform();
        t.SetPosition(Vec3(ag->npos[0], ag->npos[1] + a->baseOffset, ag->npos[2]));
        const Vec3 v(ag->vel[0], 0, ag->vel[2]);
        // Below this speed the direction is mostly noise, so the heading is kept.
        if (a->updateRotation && glm::length(v) > 0.05f && std::isfinite(a->angularSpeed)) {
            // A yaw of 0 faces +Z, hence x before z: walking along +X gives 90 degrees.
            const float want = glm::degrees(std::atan2(v.x, v.z));
            const float have = t.EulerAngles().y;
            // Picks the shorter way round: want 10, have 350 gives 200 - 180 = 20. With want from
            // -180 and have below 360, adding 540 keeps the dividend from going negative, where
            // fmod would return a negative rest.
            float delta = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
            // At 120 degrees per second and dt 0.02 this is 2.4 degrees. The floor at 0 keeps the
            // clamp's bounds in order.
            const float maxTurn = std::max(0.0f, a->angularSpeed) * dt;
            delta = std::clamp(delta, -maxTurn, maxTurn);
            // Pitch and roll are set to 0, so an agent stays upright on slopes.
            t.SetRotation(QuatFromEuler(Vec3(0, have + delta, 0)));
        }
        // Read back after writing, so any rounding in the transform isn't mistaken for a move by
        // game code.
        a->_written = t.Position();
        a->_hasWritten = true;
    }
}

bool Navigation::AgentSetDestination(NavMeshAgent& a, Vec3 destination) {
    Impl& m = *_impl;
    // The old path goes before anything can fail, so a false return means that no path is left.
    m.ClearPath(a);
    if (!EnsureBuilt() || !a.IsActiveAndEnabled()) return false;
    if (a._crowdIndex < 0) m.Join(a);
    // Fetched after EnsureBuilt and Join, since either can change which slot the agent has.
    dtCrowdAgent* ag = m.EditableAgent(a);
    if (!ag || ag->state == DT_CROWDAGENT_STATE_INVALID) return false;
    Impl::Plan plan;
    // Planning starts from the crowd's position, because the corridor's first polygon belongs to
    // that point and not to the transform.
    const Vec3 start(ag->npos[0], ag->npos[1], ag->npos[2]);
    if (!m.PlanPath(start, ag->corridor.getFirstPoly(), destination, searchExtents, plan)) return false;
    // The path is known now: hand it to the crowd as the agent's corridor.
    m.crowd->requestMoveTarget(a._crowdIndex, plan.polys.back(), &plan.end.x);
    // requestMoveTarget alone leaves the search to later crowd updates. Setting the corridor and
    // marking the target valid skips that search, so the remaining distance is right at once.
    ag->corridor.setCorridor(&plan.end.x, plan.polys.data(), static_cast<int>(plan.polys.size()));
    // The cached walls belong to the old corridor and must be collected again.
    ag->boundary.reset();
    ag->partial = plan.path.status == NavMeshPathStatus::PathPartial;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    a._hasPath = true;
    a._arrived = false;
    a._pathStatus = plan.path.status;
    a._pathEnd = plan.end;
    // Starts at the full length, so the first update can already judge whether the goal is near.
    a._lastRemaining = plan.path.Length();
    return true;
}

void Navigation::AgentResetPath(NavMeshAgent& a) {
    _impl->ClearPath(a);
}

bool Navigation::AgentWarp(NavMeshAgent& a, Vec3 position) {
    Impl& m = *_impl;
    if (!EnsureBuilt() || !a.IsActiveAndEnabled()) return false;
    dtPolyRef ref;
    Vec3 onMesh;
    if (!m.Nearest(position, searchExtents, ref, onMesh)) return false;
    // Saved before ClearPath wipes it. A path still being walked is planned again from the new
    // place; a finished one is dropped.
    const bool hadPath = a._hasPath && !a._arrived;
    const Vec3 end = a._pathEnd;
    m.ClearPath(a);
    // The agent moves by leaving the crowd and joining again, which gives it a fresh corridor. The
    // transform is set in between because Join takes its position from there.
    m.Leave(a);
    const Vec3 raised = onMesh + Vec3(0, a.baseOffset, 0);
    a.GetTransform().SetPosition(raised);
    m.Join(a);
    a._written = a.GetTransform().Position();
    a._hasWritten = true;
    // The result is ignored: the warp has succeeded even if the old destination can't be reached
    // from here.
    if (hadPath) AgentSetDestination(a, end);
    return a._crowdIndex >= 0;
}

// While walking, the length along the corridor; after arrival, the straight distance to the path's
// end, since the crowd target is gone by then.
float Navigation::AgentRemainingDistance(const NavMeshAgent& a) const {
    const Impl& m = *_impl;
    if (!a._hasPath) return 0;
    const dtCrowdAgent* ag = m.CrowdAgent(a);
    if (!ag) return 0;
    if (!a._arrived && ag->targetState == DT_CROWDAGENT_TARGET_VALID) return m.CorridorLength(*ag);
    return dtVdist(ag->npos, &a._pathEnd.x);
}

Vec3 Navigation::AgentPosition(const NavMeshAgent& a) const {
    if (const dtCrowdAgent* ag = _impl->CrowdAgent(a)) return Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
    return a.GetTransform().Position() - Vec3(0, a.baseOffset, 0);
}

Vec3 Navigation::AgentVelocity(const NavMeshAgent& a) const {
    if (const dtCrowdAgent* ag = _impl->CrowdAgent(a)) return Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    return Vec3(0);
}

// Holding a slot isn't enough, as agents with no polygon nearby get one too.
bool Navigation::AgentOnMesh(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = _impl->CrowdAgent(a);
    return ag && ag->state != DT_CROWDAGENT_STATE_INVALID;
}

// --- components -----------------------------------------------------------------------------

void NavMeshSurface::OnEnable() {
    GetGameObject().GetEngine().Service<Navigation>().MarkDirty();
}
void NavMeshSurface::OnDisable() {
    // The service may be absent when a component is disabled, and then there is no mesh to mark.
    if (auto* nav = GetGameObject().GetEngine().FindService<Navigation>()) nav->MarkDirty();
}
void NavMeshSource::OnEnable() {
    GetGameObject().GetEngine().Service<Navigation>().MarkDirty();
}
void NavMeshSource::OnDisable() {
    if (auto* nav = GetGameObject().GetEngine().FindService<Navigation>()) nav->MarkDirty();
}
void NavMeshObstacle::OnEnable() {
    // Obstacles that don't carve aren't part of the mesh, so they come and go without a rebuild.
    // carve is read at this moment; setting it later triggers no build by itself.
    if (carve) GetGameObject().GetEngine().Service<Navigation>().MarkDirty();
}
void NavMeshObstacle::OnDisable() {
    if (!carve) return;
    if (auto* nav = GetGameObject().GetEngine().FindService<Navigation>()) nav->MarkDirty();
}

void NavMeshAgent::OnEnable() {
    GetGameObject().GetEngine().Service<Navigation>().AddAgent(*this);
}
void NavMeshAgent::OnDisable() {
    if (!_registered) return;
    if (auto* nav = GetGameObject().GetEngine().FindService<Navigation>()) nav->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(Vec3 destination) {
    return GetGameObject().GetEngine().Service<Navigation>().AgentSetDestination(*this, destination);
}

Vec3 NavMeshAgent::Destination() const {
    return _hasPath ? _pathEnd : NavPosition();
}

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath& path) const {
    Navigation& nav = GetGameObject().GetEngine().Service<Navigation>();
    // Starts from the point on the mesh, so a large baseOffset doesn't push the start out of the
    // search box.
    return nav.CalculatePath(NavPosition(), target, path);
}

float NavMeshAgent::RemainingDistance() const {
    const auto* nav = GetGameObject().GetEngine().FindService<Navigation>();
    // Without the service the answer is the same as without a path.
    return nav ? nav->AgentRemainingDistance(*this) : 0.0f;
}

void NavMeshAgent::ResetPath() {
    if (auto* nav = GetGameObject().GetEngine().FindService<Navigation>()) nav->AgentResetPath(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
    return GetGameObject().GetEngine().Service<Navigation>().AgentWarp(*this, position);
}

bool NavMeshAgent::IsOnNavMesh() const {
    const auto* nav = GetGameObject().GetEngine().FindService<Navigation>();
    return nav && nav->AgentOnMesh(*this);
}

Vec3 NavMeshAgent::Velocity() const {
    const auto* nav = GetGameObject().GetEngine().FindService<Navigation>();
    return nav ? nav->AgentVelocity(*this) : Vec3(0);
}

Vec3 NavMeshAgent::NavPosition() const {
    const auto* nav = GetGameObject().GetEngine().FindService<Navigation>();
    // The same fallback as in AgentPosition, so an agent outside the crowd reads the same point
    // with or without the service.
    return nav ? nav->AgentPosition(*this) : GetTransform().Position() - Vec3(0, baseOffset, 0);
}

}  // namespace tb
