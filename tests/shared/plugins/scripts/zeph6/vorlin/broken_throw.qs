function registered(tagContent, parser) {
}
Library.addFactory("registered", "registered");
throw new Error("top level failure");
