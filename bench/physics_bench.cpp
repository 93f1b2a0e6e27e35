// Cost of the engine's physics step and floor ray on a 40-point road, against bare Bullet doing the
// same work in the same run (with the same internal-edge smoothing, so both boxes slide without
// bumps): the ratio is what the engine layer adds (Transform sync, trigger bookkeeping, material
// combining, the compound shape of a body).

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/physics/TestMeshes.h"

namespace {

using namespace engine;

constexpr int kRoadPoints = 40;
constexpr float kStep = 0.02f;
// The rider's frame is at the bottom of its box, as in the game.
const Vec3 kStart{0, 0, 5};

// The raw pointers refer to objects owned by the engine member, so they are valid no longer than
// the scene itself. Construction runs 50 steps of 0.02 s, one simulated second, so that timing
// starts with the rider at rest on the floor.
struct EngineScene {
    /// items: crayon-like trigger boxes lying along the road, off the rider's path.
    explicit EngineScene(int items = 0) {
        test::RoadMeshes road = test::MakeWindingRoad(kRoadPoints);
        for (const auto& mesh : {road.floor, road.leftSide, road.rightSide})
            engine.CreateGameObject(mesh->Name())->AddComponent<MeshCollider>(MeshColliderSettings{mesh});
        for (int i = 0; i < items; ++i) {
            GameObject* item = engine.CreateGameObject("CrayonItem");
            item->GetTransform().SetPosition({4.0f, 0.5f, 10.0f + 12.0f * static_cast<float>(i)});
            item->AddComponent<BoxCollider>(BoxColliderSettings{.size = {0.3f, 1, 0.3f}, .isTrigger = true});
        }
        box = engine.CreateGameObject("Rider");
        box->GetTransform().SetPosition(kStart);
        body = box->AddComponent<Rigidbody>(
            RigidbodySettings{.freezeRotationX = true, .freezeRotationY = true, .freezeRotationZ = true});
        // The collider sits 0.5 above the rider's frame. The bare scene has no such offset and
        // raises its body's origin by the same 0.5 instead, so both boxes fill the same space.
        box->AddComponent<BoxCollider>(BoxColliderSettings{.center = {0, 0.5f, 0}});
        world = &engine.Module<PhysicsWorld>();
        for (int i = 0; i < 50; ++i) world->FixedStep(kStep);  // settle on the floor
    }
    void Step() {
        // Keep sliding within the road: back to the start before its end.
        if (body->Position().z > 300.0f) {
            box->GetTransform().SetPosition(kStart);
            body->SetVelocity({});
        }
        // An acceleration of 8 matches the bare scene's force of 8 on a mass of 1, so both riders
        // speed up alike.
        body->AddForce({0, 0, 8}, ForceMode::Acceleration);
        world->FixedStep(kStep);
    }
    Engine engine;
    GameObject* box = nullptr;
    Rigidbody* body = nullptr;
    PhysicsWorld* world = nullptr;
};

// One road mesh as Bullet wants it. Bullet copies neither the vertices nor the indices: the shape
// points at the array and the array at the two vectors, so these must not grow after construction,
// and the declaration order makes them outlive the shape.
struct BareMesh {
    explicit BareMesh(const Mesh& mesh) {
        for (const Vec3& v : mesh.Vertices()) vertices.insert(vertices.end(), {v.x, v.y, v.z});
        indices.assign(mesh.Triangles().begin(), mesh.Triangles().end());
        // The strides are in bytes: three ints per triangle and three scalars per vertex, both
        // tightly packed as filled above.
        array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(mesh.Vertices().size()), vertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
        // This also stores a pointer to the edge map in the shape, where the contact callback
        // later finds it.
        btGenerateInternalEdgeInfo(shape.get(), &edges);
        object.setCollisionShape(shape.get());
        // Bullet calls the contact-added callback just for pairs in which an object carries this
        // flag. Without it the edge smoothing would not run and the box would catch on the seams
        // between triangles.
        object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    btTriangleInfoMap edges;
    btCollisionObject object;
};

bool BareContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int part1, int index1) {
    // The adjuster expects the mesh's side first, but the mesh arrives here as the second object,
    // so the pair is passed swapped, with the second part and triangle index.
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    return true;
}

struct BareScene {
    BareScene() {
        // Bullet has one such callback for the whole process; it has to be in place before the
        // settling steps create contacts.
        gContactAddedCallback = &BareContactAdded;
        world.setGravity(btVector3(0, -9.81f, 0));
        test::RoadMeshes road = test::MakeWindingRoad(kRoadPoints);
        for (const auto& mesh : {road.floor, road.leftSide, road.rightSide}) {
            // The world keeps the address of the collision object inside, so each mesh gets its
            // own heap allocation, which stays put while the vector grows.
            meshes.push_back(std::make_unique<BareMesh>(*mesh));
            world.addCollisionObject(&meshes.back()->object);
        }
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &box, inertia));
        body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(kStart.x, kStart.y + 0.5f, kStart.z)));
        body->setAngularFactor(btVector3(0, 0, 0));
        // A body at rest would otherwise fall asleep, and the steps would then skip the work being
        // measured.
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setFriction(0.6f);  // the engine's default material against itself
        // Bullet multiplies the two frictions by default, so the contact ends up with 0.6 x 1.0 =
        // 0.6.
        for (auto& m : meshes) m->object.setFriction(1.0f);
        world.addRigidBody(body.get());
        // Zero substeps makes Bullet take one step of exactly kStep. With its defaults it would
        // advance in slices of 1/60 s and carry over the rest of the 0.02 s.
        for (int i = 0; i < 50; ++i) world.stepSimulation(kStep, 0);
    }
    // The world is destroyed after the body and the meshes, which are declared later, so they have
    // to leave it first or it would touch freed objects.
    ~BareScene() {
        world.removeRigidBody(body.get());
        for (auto& m : meshes) world.removeCollisionObject(&m->object);
    }
    void Step() {
        if (body->getWorldTransform().getOrigin().z() > 300.0f) {
            body->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(kStart.x, kStart.y + 0.5f, kStart.z)));
            body->setLinearVelocity(btVector3(0, 0, 0));
        }
        body->applyCentralForce(btVector3(0, 0, 8));
        world.stepSimulation(kStep, 0);
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<BareMesh>> meshes;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btRigidBody> body;
};

void BM_EngineFixedStep(benchmark::State& state) {
    EngineScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.Step();
}
// 0 items: the quoted case; 30: what a level's crayon items add to the Transform sync.
BENCHMARK(BM_EngineFixedStep)->Arg(0)->Arg(30);

void BM_BareBulletStep(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.Step();
}
BENCHMARK(BM_BareBulletStep);

// The driver's floor check: 0.2 down from 0.1 above the rider.
void BM_EngineFloorRay(benchmark::State& state) {
    EngineScene scene;
    // Nothing steps the scene during the timed loop, so the same ray is cast in each iteration.
    const Vec3 origin = scene.body->Position() + Vec3{0, 0.1f, 0};
    std::size_t hits = 0;
    for (auto _ : state) {
        auto result = Physics::RaycastAll(origin, {0, -1, 0}, 0.2f);
        hits = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_EngineFloorRay);

void BM_BareBulletFloorRay(benchmark::State& state) {
    BareScene scene;
    // The body's origin is the box's centre, 0.5 above its underside, so going down 0.4 starts the
    // ray 0.1 above the underside and ends it 0.1 below, as in the engine's case.
    const btVector3 from = scene.body->getWorldTransform().getOrigin() - btVector3(0, 0.4f, 0);
    const btVector3 to = from - btVector3(0, 0.2f, 0);
    std::size_t count = 0;
    for (auto _ : state) {
        // The callback collects hits across casts, so it is made anew each time; a reused one
        // would keep growing.
        btCollisionWorld::AllHitsRayResultCallback hits(from, to);
        scene.world.rayTest(from, to, hits);
        count = static_cast<std::size_t>(hits.m_hitFractions.size());
        benchmark::DoNotOptimize(count);
    }
    state.counters["hits"] = static_cast<double>(count);
}
BENCHMARK(BM_BareBulletFloorRay);

}  // namespace

BENCHMARK_MAIN();
