[MySQL]
ALTER TABLE CHILD DROP INDEX IX_Child_Parent, ADD INDEX IX_Child_Parent (ParentId,Tag);

[MySQL reverse]
ALTER TABLE CHILD DROP INDEX IX_Child_Parent, ADD INDEX IX_Child_Parent (ParentId,Qty);

[SQLServer]
DROP INDEX [Child].[IX_Child_Parent];
CREATE NONCLUSTERED INDEX [IX_Child_Parent] ON [Child] (ParentId,Tag)  ON [PRIMARY];

[SQLServer reverse]
DROP INDEX [Child].[IX_Child_Parent];
CREATE NONCLUSTERED INDEX [IX_Child_Parent] ON [Child] (ParentId,Qty)  ON [PRIMARY];

[Oracle]
DROP INDEX "IX_CHILD_PARENT";
CREATE  INDEX "IX_CHILD_PARENT" ON "CHILD" (ParentId,Tag);

[Oracle reverse]
DROP INDEX "IX_CHILD_PARENT";
CREATE  INDEX "IX_CHILD_PARENT" ON "CHILD" (ParentId,Qty);

[Access]
DROP INDEX [IX_Child_Parent] ON [CHILD];
CREATE  INDEX [IX_Child_Parent] ON [CHILD] (ParentId,Tag);

[Access reverse]
DROP INDEX [IX_Child_Parent] ON [CHILD];
CREATE  INDEX [IX_Child_Parent] ON [CHILD] (ParentId,Qty);

[SQLAnyWhere]
DROP INDEX CHILD.IX_Child_Parent;
CREATE NONCLUSTERED INDEX IX_Child_Parent ON CHILD (ParentId,Tag);

[SQLAnyWhere reverse]
DROP INDEX CHILD.IX_Child_Parent;
CREATE NONCLUSTERED INDEX IX_Child_Parent ON CHILD (ParentId,Qty);

[SQLite]
DROP INDEX IX_Child_Parent;
CREATE INDEX IX_Child_Parent ON CHILD (ParentId,Tag);

[SQLite reverse]
DROP INDEX IX_Child_Parent;
CREATE INDEX IX_Child_Parent ON CHILD (ParentId,Qty);

[PostgreSQL]
DROP INDEX IX_Child_Parent;
CREATE INDEX IX_Child_Parent ON child (ParentId,Tag);

[PostgreSQL reverse]
DROP INDEX IX_Child_Parent;
CREATE INDEX IX_Child_Parent ON child (ParentId,Qty);
