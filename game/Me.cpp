#include "game/Me.h"

#include <cmath>

#include "game/CrayonItem.h"
#include "game/CrayonModel.h"
#include "game/CrayonSegment.h"
#include "game/Goal.h"
#include "game/Surfer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

void Me::Settings::Describe(engine::Describer<Settings>& d) {
    d.Field("xSensitivity", &Settings::xSensitivity)
        .Field("zSpeed", &Settings::zSpeed)
        .Field("xDamp", &Settings::xDamp)
        .Field("zDamp", &Settings::zDamp)
        .Field("shorteningSpeed", &Settings::shorteningSpeed)
        .Field("rollRecovery", &Settings::rollRecovery)
        .Field("roll", &Settings::roll)
        .Field("itemGetAnimationDuration", &Settings::itemGetAnimationDuration);
}

Me::GettingItem::GettingItem(CrayonItem& item_, CrayonSegment& segment_) : item(&item_), segment(&segment_) {}

void Me::Describe(engine::Describer<Me>& d) {
    d.Field("firstSegmentColor", &Me::firstSegmentColor)
        .Field("myRigidbody", &Me::myRigidbody)
        .Field("myCollider", &Me::myCollider)
        .Field("crayonModel", &Me::crayonModel);
}

void Me::ManualStart(const Settings& settings_, const CrayonColorDefinition& crayonColorDefinition_, Surfer& surfer_) {
    surfer = &surfer_;
    settings = settings_;
    crayonModel->ManualStart(crayonColorDefinition_);
    crayonModel->AddSegment(firstSegmentColor, true);
    crayonColorDefinition = crayonColorDefinition_;
    gettingItems.clear();
    beyondGoalLine = false;
}

void Me::ManualUpdate(float deltaTime, const engine::Vec2& inputDelta, const DynamicRoad::PointInfo& pointInfo) {
    const engine::Vec3 velocity = myRigidbody->Velocity();
    if (Position().y < pointInfo.center.y - 1.0f || crayonModel->Length() <= 0.0f) {
        if (!dead && surfer) surfer->OnDie(velocity);
        dead = true;
    } else if (!dead && !beyondGoalLine) {
        const engine::Vec3 right = pointInfo.rotation * engine::Vec3{1, 0, 0};
        const engine::Vec3 forward = pointInfo.rotation * engine::Vec3{0, 0, 1};
        const engine::Vec3 forwardCommand =
            forward * (settings.zSpeed * settings.zDamp - engine::Vec3::Dot(velocity, forward) * settings.zDamp);
        const float sideCommand = inputDelta.x * settings.xSensitivity * settings.xDamp -
                                  engine::Vec3::Dot(velocity, right) * settings.xDamp;
        const engine::Vec3 acceleration = forwardCommand + right * sideCommand;
        crayonRoll = crayonRoll * (1.0f - settings.rollRecovery * deltaTime);
        crayonRoll = crayonRoll - sideCommand * settings.roll;
        crayonModel->Roll(crayonRoll);
        myRigidbody->AddForce(acceleration, engine::ForceMode::Acceleration);
    }

    if (velocity.Length() > 1.0f) {
        myRigidbody->MoveRotation(engine::Quat::Euler(0, std::atan2(velocity.x, velocity.z) * 57.29578f, 0));
    }

    if (!gettingItems.empty()) {
        GettingItem& head = gettingItems.front();
        // An item destroyed meanwhile can never complete its flight; its segment shows at once.
        if (!head.item || head.item->GetAnimationComplete()) {
            if (head.segment) head.segment->visible = true;
            gettingItems.pop_front();
        }
    }

    crayonModel->ManualUpdate(deltaTime);
}

void Me::OnTriggerEnter(engine::Collider& other) {
    if (dead) return;
    engine::GameObject& entered = other.GetGameObject();
    if (CrayonItem* item = entered.GetComponent<CrayonItem>()) {
        engine::Transform& crayonTransform = crayonModel->GetTransform();
        const float length = crayonModel->Length();
        if (length > 0.5f) {
            const float theta = engine::Engine::Current().GetRandom().Range(0.0f, 6.2831855f);
            const engine::Vec3 midPoint{std::cos(theta), length + 1.0f, std::sin(theta)};
            const engine::Vec3 endPoint{0, length, 0};
            item->PlayGetAnimation(settings.itemGetAnimationDuration, midPoint, endPoint, crayonTransform);
            CrayonSegment& segment = crayonModel->AddSegment(item->Color(), false);
            gettingItems.emplace_back(*item, segment);
        } else {
            crayonModel->AddSegment(item->Color(), true);
            item->Hide();
        }
        const float newLength = crayonModel->Length();
        if (surfer) {
            surfer->PlayGetAnimation(settings.itemGetAnimationDuration, {0, newLength - 1.0f, 0}, {0, newLength, 0},
                                     crayonTransform);
        }
    }
    if (entered.GetComponent<Goal>()) beyondGoalLine = true;
}

void Me::ShortenCrayon(float distance) {
    crayonModel->Shorten(settings.shorteningSpeed * distance);
    const float length = crayonModel->Length();
    myCollider->SetSize({1, length, 1});
    myCollider->SetCenter({0, length * 0.5f, 0});
}

engine::Vec3 Me::CalcCrayonTop() const { return crayonModel->CalcTopPosition(); }

void Me::HideCrayon() { crayonModel->GetGameObject().SetActive(false); }

float Me::CrayonLength() const { return crayonModel->Length(); }

engine::Quat Me::LocalRotation() const { return GetTransform().LocalRotation(); }

engine::Quat Me::CrayonLocalRotation() const { return crayonModel->LocalRotation(); }

engine::ColorF Me::TipColor() const { return crayonModel->TipColor(); }
