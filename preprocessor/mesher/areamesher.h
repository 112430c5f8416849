// areamesher: triangle meshing of a plane region bounded by straight segments (holes included),
// with element sizes that follow a target size and sizes carried by the points, followed by the
// pairing of triangles into quadrilaterals and Laplacian smoothing.
//
// Coordinates are those of the current work plane (x, y; z stays 0). Steps of Generate:
//   1. boundary subdivision with a size grading between the ends of each segment;
//   2. Delaunay triangulation of all points by point insertion (Bowyer-Watson) inside an
//      enclosing triangle; every boundary edge missing from it is recovered by inserting its
//      midpoint, so that the boundary is conforming and each triangle lies wholly inside or
//      wholly outside the region; the outside is removed region by region (even-odd rule);
//   3. refinement: the triangle whose edges exceed the sizes at their ends most (the refine
//      need) gets a point at its circumcentre; a circumcentre beyond a boundary edge, or inside
//      the circle on a boundary edge as diameter, splits that edge at its midpoint instead, so
//      the mesh never leaves the region and stays Delaunay. The number of insertions is bounded;
//      a run that reaches the bound stops with a failure report;
//   4. clean-up: a point inserted by refinement with exactly four triangles around it is removed
//      and its quadrilateral split by the diagonal that keeps the mesh Delaunay;
//   5. optional smoothing of the inserted points.
// Triangles are kept counter-clockwise. The lists keep the order in which records were added.
#pragma once
#include <cstdint>
#include <memory>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct MeshTriangle;

struct MeshPoint {
  double size = 0;  // wanted edge length here; 0 = not given
  double x = 0, y = 0, z = 0;
  unsigned char movable = 0;   // inserted inside the region; smoothing may move it
  unsigned char boundary = 0;  // given by the caller (segment end or fixed point)
  // working fields
  MeshTriangle* hint = nullptr;     // some triangle that uses the point
  uint32_t key = 0;                 // creation number, stable for edge keys
  MeshPoint* nextInCell = nullptr;  // chain of the point index
  int index = 0;                    // position in the point list (smoothing)
  bool dead = false;
};

struct MeshTriangle {
  MeshPoint* v[3] = {nullptr, nullptr, nullptr};
  int32_t need = 0;               // refine need; -1 = unusable
  double cx = 0, cy = 0, cz = 0;  // circumcentre
  double radius = 0;
  double gx = 0, gy = 0, gz = 0;  // centroid
  int16_t used = 0;               // paired into a quadrilateral
  // working fields: nb[k] is the neighbour across edge v[k]-v[k+1]; bit k of constrained marks
  // that edge as a boundary (or inner-line) edge.
  MeshTriangle* nb[3] = {nullptr, nullptr, nullptr};
  unsigned char constrained = 0;
  bool dead = false;
  uint64_t seq = 0;
};

struct MeshQuad {
  MeshPoint* v[4];
};

struct BoundarySegment {
  MeshPoint* end;
  MeshPoint* start;
};

struct MeshEdge {
  BoundarySegment* parent;
  MeshPoint* end;
  MeshPoint* start;
};

struct PairCandidate {
  MeshPoint* p1;
  MeshPoint* p2;  // the shared edge
  MeshPoint* o1;
  MeshPoint* o2;  // opposite vertices of the first and second triangle
  MeshTriangle* t1;
  MeshTriangle* t2;
  double quality;
};

class AreaMesher {
 public:
  enum Status { kOk = 0, kNoBoundary, kDegenerate, kUnusableTriangle, kBoundReached };

  AreaMesher();
  ~AreaMesher();
  AreaMesher(const AreaMesher&) = delete;
  AreaMesher& operator=(const AreaMesher&) = delete;

  void Clear();
  void AddBoundarySegment(double x1, double y1, double x2, double y2);
  MeshPoint* AddPoint(double x, double y);
  // 1 when a mesh was made; 0 without boundary, for a degenerate region, or when refinement
  // failed (an unusable triangle, or the insertion bound reached); see status.
  int Generate(int smooth, int iterations);
  int MergeTrianglePairs(int percent, int steps, int smooth, int passes);
  int SplitTrianglePairsToQuads(int percent, int steps, int smooth, int passes);
  void SmoothTriangles(int passes);
  void SmoothQuads(int passes);

  double targetSize = 0;
  unsigned char sizeTransition = 1;
  double box1[3] = {0, 0, 0}, box2[3] = {0, 0, 0};

  // Results and inputs.
  std::vector<MeshTriangle*> triangles;
  std::vector<MeshQuad*> quadrilaterals;
  std::vector<MeshPoint*> points;
  std::vector<BoundarySegment*> boundarySegments;
  std::vector<BoundarySegment*> innerLines;
  std::vector<MeshEdge*> boundaryEdges;
  std::vector<MeshEdge*> innerLineEdges;
  std::vector<PairCandidate*> pairCandidates;

  // Outcome of the last Generate.
  Status status = kOk;
  int64_t insertions = 0;      // points inserted by refinement (circumcentres and edge splits)
  int64_t insertionBound = 0;  // the bound that applied
  int maxNeedAfterRefinement = 0;
  bool conforming = true;     // every boundary edge was recovered in the triangulation
  int64_t maxInsertions = 0;  // bound on refinement insertions; 0 = chosen from the sizes

  // Where the mesher talks to the user (unset: silent): message boxes, the status-line text and
  // the progress fraction.
  std::function<void(const char*)> messageBox;
  std::function<void(const char*)> statusText;
  std::function<void(double)> progress;

  // Refine need of a triangle with the sizes of its points (exposed for tests).
  static int32_t RefineNeed(const MeshTriangle& t);
  // Point-in-region by the boundary edges: 1 inside, 0 outside, -1 on the boundary.
  int PointInRegion(double x, double y) const;

 private:
  MeshPoint* FindOrAddPoint(double x, double y, double z, double size, unsigned char movable, unsigned char boundary,
                            bool* added = nullptr);
  MeshPoint* FindPoint(double x, double y, double z) const;
  void RemovePointFromIndex(MeshPoint* p);
  void Subdivide(std::vector<BoundarySegment*>& segs, std::vector<MeshEdge*>& edges);
  void ComputeBox();
  bool Prepare();
  void DiscardResults();
  void DiscardTriangles();
  // Keeps the boundary points; the others are marked dead and leave the point index.
  void KeepBoundaryPoints();
  void DeleteBoundaryEdges();
  MeshTriangle* NewTriangle(MeshPoint* a, MeshPoint* b, MeshPoint* c);
  void KillTriangle(MeshTriangle* t);
  void CompactTriangles();
  void RebuildTriangleList();
  MeshTriangle* Locate(double x, double y, MeshTriangle* start, int* crossedEdge) const;
  // Inserts p; start is a triangle of the region near p. splitEdge: p lies on edge k of that
  // triangle, a boundary edge being split. Returns false when no valid cavity was found.
  struct Border {
    MeshPoint* a;
    MeshPoint* b;
    MeshTriangle* out;
    MeshTriangle* in;
    bool con;
  };
  bool BuildCavity(double px, double py, MeshTriangle* seed, int splitEdge, std::vector<MeshTriangle*>& cavity,
                   std::vector<Border>& border);
  void Commit(MeshPoint* p, std::vector<MeshTriangle*>& cavity, std::vector<Border>& border, bool splitting);
  bool Insert(MeshPoint* p, MeshTriangle* start, int splitEdge);
  bool FindEdge(MeshPoint* a, MeshPoint* b, MeshTriangle** t, int* k) const;
  bool RecoverBoundary();
  void RemoveOutside(bool conforming);
  int Refine();
  bool SplitBoundaryEdge(MeshTriangle* t, int k);
  void ReplaceBoundaryEdge(MeshPoint* a, MeshPoint* b, MeshPoint* m);
  static uint64_t EdgeKey(const MeshPoint* a, const MeshPoint* b);
  void RemoveValenceFour();
  void ResetHints();
  void CollectCandidates();
  // Pairs the candidate triangles in rounds of falling quality, down to percent of the steps,
  // each triangle at most once: `pair` gets each pair taken, whose triangles are then marked used.
  void PairByQuality(int percent, int steps, const std::function<void(const PairCandidate&)>& pair);
  MeshPoint* Midpoint(MeshPoint* a, MeshPoint* b);
  bool IsBoundaryEdge(MeshPoint* a, MeshPoint* b) const;
  void Smooth(int passes, bool quads);
  void PushNeed(MeshTriangle* t);
  void PushBack(MeshTriangle* t);

  // Records live in chunks of fixed size, so that their addresses stay valid as the pools grow.
  template <class T>
  struct Pool {
    std::vector<std::unique_ptr<T[]>> chunks;
    size_t used = 0;  // records handed out from the last chunk
    static const size_t kChunk = 1024;
    T* New() {
      if (chunks.empty() || used == kChunk) {
        chunks.emplace_back(new T[kChunk]);
        used = 0;
      }
      T* t = &chunks.back()[used++];
      *t = T();
      return t;
    }
    void clear() {
      chunks.clear();
      used = 0;
    }
  };
  Pool<MeshPoint> m_pointPool;
  Pool<MeshTriangle> m_triPool;
  std::vector<MeshTriangle*> m_freeTris;
  // Point index: cell key -> chain of the points in that cell, an open-addressing table with
  // linear probing (a point lookup is a probe or two in one array, no node per cell). A cell
  // whose chain empties keeps its slot, so no slot is ever removed; the table doubles at half load.
  class CellIndex {
   public:
    MeshPoint* Find(uint64_t key) const {
      if (m_slots.empty()) return nullptr;
      for (size_t i = Home(key);; i = (i + 1) & m_mask) {
        const Slot& s = m_slots[i];
        if (!s.used) return nullptr;
        if (s.key == key) return s.head;
      }
    }
    MeshPoint*& operator[](uint64_t key) {
      if (2 * (m_count + 1) > m_slots.size()) Grow();
      size_t i = Home(key);
      while (m_slots[i].used && m_slots[i].key != key) i = (i + 1) & m_mask;
      Slot& s = m_slots[i];
      if (!s.used) {
        s.used = true;
        s.key = key;
        s.head = nullptr;
        ++m_count;
      }
      return s.head;
    }
    void clear() {
      m_slots.clear();
      m_count = 0;
      m_mask = 0;
    }

   private:
    struct Slot {
      uint64_t key = 0;
      MeshPoint* head = nullptr;
      bool used = false;
    };
    size_t Home(uint64_t key) const {
      key ^= key >> 31;
      key *= 0xBF58476D1CE4E5B9ull;
      key ^= key >> 27;
      key *= 0x94D049BB133111EBull;
      key ^= key >> 31;
      return (size_t)key & m_mask;
    }
    void Grow() {
      std::vector<Slot> old;
      old.swap(m_slots);
      m_slots.assign(old.empty() ? 64 : 2 * old.size(), Slot());
      m_mask = m_slots.size() - 1;
      m_count = 0;
      for (const Slot& s : old)
        if (s.used) (*this)[s.key] = s.head;
    }
    std::vector<Slot> m_slots;
    size_t m_count = 0, m_mask = 0;
  };
  CellIndex m_pointIndex;
  std::vector<MeshTriangle*> m_made;
  void IndexPoint(MeshPoint* p);
  std::unordered_set<uint64_t> m_boundaryEdgeKeys;
  std::unordered_map<uint64_t, MeshEdge*> m_edgeByKey;
  std::vector<MeshTriangle*> m_pendingFree;
  std::vector<MeshTriangle*> m_cavity, m_stack;
  std::vector<Border> m_border;
  uint32_t m_nextKey = 0;
  bool m_refining = false;
  // Refinement queue: the live triangle of greatest need first, the oldest (smallest creation
  // number) on ties. Needs are small integers, so triangles wait in one bucket per need; a bucket
  // is filled in creation order and read from its front, which gives the tie rule without a
  // comparison. The one triangle put back after a refinement step that left it alive was the
  // front of its bucket a moment before and goes back there. Needs beyond the buckets (huge
  // triangles of a far too coarse start) wait in a binary heap that is served first.
  // Entries of triangles deleted meanwhile are skipped when they come up.
  struct HeapItem {
    int32_t need;
    uint64_t seq;
    MeshTriangle* t;
  };
  struct NeedBucket {
    std::vector<HeapItem> items;
    size_t head = 0;
  };
  static const int32_t kBuckets = 4096;
  std::vector<NeedBucket> m_buckets;
  int32_t m_topBucket = 0;       // no bucket above this one holds entries
  std::vector<HeapItem> m_heap;  // needs of kBuckets and above
  static bool QueueAfter(const HeapItem& x, const HeapItem& y);
  void QueueClear();
  bool QueuePop(HeapItem& item);
  int32_t QueueTopNeed();
  uint64_t m_seq = 0;
  size_t m_deadTris = 0;
  int m_unusable = 0;
  MeshTriangle* m_last = nullptr;
  MeshPoint* m_super[3] = {nullptr, nullptr, nullptr};
};
