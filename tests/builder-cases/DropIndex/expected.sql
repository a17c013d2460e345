[MySQL]
DROP INDEX IX_Parent_Name ON PARENT;

[MySQL reverse]
CREATE  INDEX IX_Parent_Name ON PARENT (Name,Price DESC);

[SQLServer]
DROP INDEX [Parent].[IX_Parent_Name];

[SQLServer reverse]
CREATE NONCLUSTERED INDEX [IX_Parent_Name] ON [Parent] (Name,Price DESC)  ON [PRIMARY];

[Oracle]
DROP INDEX "IX_PARENT_NAME";

[Oracle reverse]
CREATE  INDEX "IX_PARENT_NAME" ON "PARENT" (Name,Price);

[Access]
DROP INDEX [IX_Parent_Name] ON [PARENT];

[Access reverse]
CREATE  INDEX [IX_Parent_Name] ON [PARENT] (Name,Price DESC);

[SQLAnyWhere]
DROP INDEX PARENT.IX_Parent_Name;

[SQLAnyWhere reverse]
CREATE NONCLUSTERED INDEX IX_Parent_Name ON PARENT (Name,Price DESC);

[SQLite]
DROP INDEX IX_Parent_Name;

[SQLite reverse]
CREATE INDEX IX_Parent_Name ON PARENT (Name,Price DESC);

[PostgreSQL]
DROP INDEX IX_Parent_Name;

[PostgreSQL reverse]
CREATE INDEX IX_Parent_Name ON parent (Name,Price DESC);
