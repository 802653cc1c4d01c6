// The scene as JSON: one line per component, for tools, tests and diffs.
#include "base/JsonWriter.h"
#include "preview/PreviewScene.h"
#include "text/Utf8.h"

namespace vorlith {

namespace {

void BoundsJson(JsonWriter& json, const TBounds& b) {
    json.Key("bounds").BeginArray();
    for (const int side : {b.Left, b.Top, b.Width, b.Height})
        json.Integer(side);
    json.EndArray();
}

// A component's id, name and class.
void ObjectJson(JsonWriter& json, int id, const std::string& name, const std::string& className) {
    json.Key("id").Integer(id);
    json.Key("name")
        .String(Utf8FromWindows1252(name))
        .Key("class")
        .String(Utf8FromWindows1252(className));
}

void ControlJson(JsonWriter& json, const TScene& scene, const TSceneControl& c) {
    json.BeginObject();
    ObjectJson(json, c.Id, c.Name, c.ClassName);
    json.Key("kind").String(SceneKindName(c.Kind));
    json.Key("parent");
    if (c.Parent < 0)
        json.Null();
    else
        json.Integer(scene.Controls[static_cast<std::size_t>(c.Parent)].Id);
    BoundsJson(json, c.Bounds);
    json.Key("visible").Bool(c.Visible).Key("text").String(c.Text);
    if (!c.Items.empty()) {
        json.Key("items").BeginArray();
        for (const std::string& item : c.Items)
            json.String(item);
        json.EndArray();
    }
    if (c.ByName)
        json.Key("by_name").Bool(true);
    if (c.Outline)
        json.Key("outline").Bool(true);
    if (!c.Enabled)
        json.Key("enabled").Bool(false);
    if (c.Clipped)
        json.Key("clipped").Bool(true).Key("needed_width").Integer(c.NeededWidth);
    json.EndObject();
}

} // namespace

std::string SceneJson(const TScene& scene) {
    JsonWriter json;
    json.BeginObject().Key("form").BeginObject();
    ObjectJson(json, 0, scene.Name, scene.ClassName);
    json.Key("caption").String(scene.Caption);
    json.Key("client").BeginArray().Integer(scene.ClientWidth).Integer(scene.ClientHeight);
    json.EndArray();
    json.Key("border_style").String(FormBorderStyleNames[scene.BorderStyle]);
    json.Key("menu");
    if (scene.Menu.Id >= 0)
        json.String(Utf8FromWindows1252(scene.Menu.Name));
    else
        json.Null();
    json.EndObject();
    json.Key("status").String(scene.Status);
    json.Key("components").BeginArrayOfLines();
    for (const TSceneControl& control : scene.Controls)
        ControlJson(json, scene, control);
    for (const TSceneOmission& omitted : scene.Omitted) {
        json.BeginObject();
        ObjectJson(json, omitted.Id, omitted.Name, omitted.ClassName);
        json.Key("drawn").Bool(false).Key("why").String(OmissionText(omitted.Why));
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.TakeText() + '\n';
}

} // namespace vorlith
